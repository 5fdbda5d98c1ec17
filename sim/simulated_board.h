#pragma once

#include "seams/clock.h"
#include "seams/port_names.h"
#include "seams/serial_device.h"
#include "sim/xmodem_receiver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A Pico W running MMBasic, as its USB serial console shows it, driven by a Clock and nothing else
// (no threads). Bytes written to it are taken at clock.Now(); everything it prints is scheduled at a
// time and becomes readable once the clock gets there. Timed work (the restart, the XMODEM asks, the
// scan, the timer's start-up line) runs whenever the board is touched after its time has come.
//
// Use it through SimulatedPort (OpenPort, or SimulatedBoards by device name). Tests set the knobs
// below, run the tool, then read the record (Written, Commands, Opens) and the lasting state
// (files, options, flashSlots, programMemory, TimerRunning).
class SimulatedBoard {
public:
    enum class Preset {
        New,        // only the firmware's own "bootcount", no Wi-Fi settings
        Files,      // bootcount and a few files
        Running,    // a program running (with a file of its own); only Ctrl-C stops it
        Configured, // like New, with OPTION WIFI settings stored
        Ansi,       // like New, with cursor, colour and window-title sequences before every prompt
    };

    struct Network {
        QByteArray ssid; // as the radio hears it: UTF-8 as a rule, at most 32 bytes; empty when hidden
        int rssi = -60;  // dBm
        int channel = 1;
        QString mac;
        int security = 0; // the CYW43 auth mode number the firmware prints
    };

    // The settings stored by OPTION WIFI (the board prints them back, password starred). The server
    // name is the one given, or empty for the board's own name (PICO and its id); the addresses are
    // empty unless the command had them; the country stays from an earlier command that gave one.
    struct WifiSettings {
        // The bytes stored, one character each (the items' values as the firmware evaluated them).
        QString ssid, password, serverName, ipAddress, mask, gateway, country;
        int itemCount = 0;            // 2, 3, 4, 6 or 7, as the command that stored them had them
        bool emptyServerName = false; // the name was given as "": the firmware stores an empty name
    };

    struct Options {
        std::optional<WifiSettings> wifi;
        QString tcpServerPorts; // "80, 20000" once set; empty otherwise
        QString autorun;        // "1,NORESET" once set; empty for OFF
        bool tftpOff = false;
        bool telnetConsoleOff = false;
    };

    // ---- Knobs: plain public fields, read when the board acts on them. Their defaults here are the
    // only ones: pico-board-sim's options and its help text start from a default Knobs. ----
    struct Knobs {
        QString banner = "WebMite MMBasic RP2040 Edition V6.03.00RC25"; // first line of OPTION LIST
        QString errorPrefix = "Error : ";                               // older firmware: "Error: "
        bool ansiBeforePrompt = true; // the cursor and colour sequence after errors and Ctrl-C
        // The line editor: it switches the terminal's autowrap on (ESC[?7h) as it starts each input
        // line, and after the character that fills a screen row it echoes " \b" so that the terminal
        // wraps there. 0: no " \b".
        bool autowrapAtEachLine = true;
        int screenWidth = 80;
        // How the echo wraps after the character that fills a row: the firmware's " \b", or, as other
        // boards' line editors do, a CR LF or a lone CR.
        enum class EchoWrap { SpaceBackspace, CrLf, LoneCr };
        EchoWrap echoWrap = EchoWrap::SpaceBackspace;
        int promptLength = 2;            // "> "
        qint64 restartMs = 3000;         // the USB port is away this long after a restart
        qint64 restartGoneAfterMs = 100; // the command's echo gets out before the port drops
        // The firmware waits up to 0.5 s for a host to open its port, then 1 s, before its banner: a host
        // that opens the port at once reads the whole boot. 0: the banner as the port comes back, before
        // any host can hold it.
        qint64 bannerAfterMs = 0;
        qint64 timerStartupMs = 8000;         // after boot, the timer's "running at" line
        QString dhcpAddress = "192.168.1.50"; // the timer's address when no static IP is stored
        QString boardId = "E6614104032";      // 11 hex digits; the default server name is PICO + this
        qint64 scanDelayMs = 2500;            // WEB SCAN prints its list after this
        bool scanFails = false;               // WEB SCAN prints "Failed to start scan: -4" (no Wi-Fi chip)
        // After the failure line the firmware waits 500 ms before its prompt, longer on a board whose
        // Wi-Fi driver is busy; the wait does not look for Ctrl-C, so one typed meanwhile is lost.
        qint64 scanFailedPromptMs = 500;
        std::vector<Network> networks = DefaultNetworks(); // WEB SCAN's list, in this (unsorted) order
        // A board that has not joined a network: results reach WEB SCAN only with the LED heartbeat,
        // once a second, and it gives up 500 ms after it started when none came. The first this many
        // WEB SCANs list nothing ("Performing wifi scan", then the prompt 500 ms later).
        int emptyScans = 0;
        // The WEB SCAN after the empty ones gets what the chip found for the abandoned scan before it,
        // printed ahead of "Performing wifi scan", then the list of its own scan.
        bool abandonedResultsFirst = false;
        // > 0, with abandonedResultsFirst: the chip reaches the networks channel after channel, so each
        // WEB SCAN after the empty ones gets only the next this many of them (in list order), ahead of
        // "Performing wifi scan" and nothing of its own (its prompt 500 ms later); once all came, the
        // next WEB SCAN lists its own scan whole.
        int scanBurst = 0;
        // Between two such bursts, this many WEB SCANs bring nothing (the heartbeat comes once a
        // second; a WEB SCAN that gets nothing gives up after half of that).
        int scanBurstGap = 0;
        XmodemReceiver::Mode xmodemMode = XmodemReceiver::Mode::Checksum; // NAK (checksum) or "C" (CRC-16)
        qint64 keepAliveMs = 0; // > 0: one keepAliveByte after this much idle time (30000 on real boards)
        char keepAliveByte = ' ';
        UsbVendor usbVendor = UsbVendor::RaspberryPi; // what the port's USB descriptor says (0x2E8A)
        QString usbSerialNumber;                      // the descriptor's serial number; empty: none given
        // Non-empty: after its first restart the port comes back under this device name and no
        // longer under its own (Linux renumbers a device whose old name was still held open).
        QString comesBackAs;
        // Non-empty: this board is plugged in while the board added under this device name restarts,
        // and the system hands it that name (Linux gives ttyACM names in plug order). It is not there
        // before that board's first restart, and never under the name it was added with.
        QString takesNameOf;

        // ---- Faults ----
        bool noPrompt = false;     // the console never prints its "> " prompt
        bool silent = false;       // nothing at all comes back (not a board, or a dead one)
        bool openStalls = false;   // its port's open never ends (a Bluetooth port whose device is away)
        bool ignoresCtrlC = false; // a running program that Ctrl-C does not stop
        // Non-empty: the running program waits at INPUT with this prompt ("> " for a menu): it echoes
        // what is typed, takes each line at CR and shows the prompt again on a new line. MMBasic's
        // INPUT never starts the line editor, so no ESC[?7h follows it.
        QByteArray programPrompt;
        QByteArray replyNoise;              // bytes put before every command's output (zero, >127, garbage)
        bool staysAwayAfterRestart = false; // the USB port does not come back after a restart
        qint64 perByteDelayMs = 0;          // slow replies: each printed byte comes this much later
        qint64 chatterIntervalMs = 0;       // > 0: a line of chatter this often, whatever the console does
        QByteArray chatterText = "tick\r\n";
        QString xmodemStartError;      // non-empty: printed (after errorPrefix) instead of starting XMODEM
        XmodemReceiver::Faults xmodem; // NAK, silence or CAN for chosen blocks
        // > 0: after acknowledging a file's EOT the firmware closes the file this long before its
        // prompt (a large file, a slow flash); what is typed meanwhile waits.
        qint64 xmodemCloseMs = 0;
        std::map<QString, qint64> reportedSizes; // MM.Info(FILESIZE) answers this instead (lower-case name)
        // Overrides a command: return the text to print (the prompt follows) or nullopt for the normal reply.
        std::function<std::optional<QByteArray>(const QString &line)> customReply;

        // ---- XMODEM receiver and program loader ----
        // NAK this block (1 = first) of this file `times` times, counted over every transfer of the
        // file, so a second attempt can go through. An empty file name is program memory.
        struct RefusedBlock {
            QString file;
            int block = 0;
            int times = 0;
        };
        std::vector<RefusedBlock> refusedBlocks;

        // ---- The console and Wi-Fi of a real board ----
        bool ansiBeforeEveryPrompt = false; // the sequences before every prompt, not only after Ctrl-C ...
        bool refusesOptionWifi = false;     // OPTION WIFI answers with an error; nothing stored, no restart
        bool keepsOldWifi = false;          // OPTION WIFI restarts the board, but the earlier line stays
        qint64 filesLineDelayMs = 0;        // each FILES line this much after the one before (many files)
        // FILES stops after this many lines (a screenful) with "PRESS ANY KEY ..." until a key comes,
        // as the firmware does on its 24-row screen; 0: it never stops.
        int filesPageLines = 21;
        // The networks in reach, name -> password (empty: an open network), matched by their UTF-8 bytes. At
        // boot the board joins the stored SSID when its password is the network's; a network not in reach, or
        // one whose security does not match (a password for an open network, none for a protected one), never
        // answers.
        std::map<QString, QString> joinable{{"HomeNet", "garden-2024"}, {"PicoLab", "lab-pass-77"}};
        // The boot's join, timed from "connecting to WiFi..." as the radio board measured it. The console
        // is blocked until it ends: "Connected <address>" or "failed to connect.", then the prompt.
        qint64 joinConnectsMs = 1500; // associated, keyed, and the DHCP answer
        qint64 dhcpMs = 140;          // the DHCP part of it: a static address is connected this much sooner
        qint64 joinRefusedMs = 4350;  // the access point gives up the handshake of a wrong password
        qint64 connectTimeoutMs = 30000; // the firmware's connect time-out: no network, or no DHCP answer
        // After a time-out on a network not in reach, the attempt under way ends 1.5 s later and the next
        // 1 s heartbeat reports it: WIFI and TCPIP STATUS turn from -1 and 1 to -2 and -2.
        qint64 noNetworkSettlesMs = 2000;
        bool dhcpAnswers = true; // false: no DHCP server; the link is up without an address
        bool noIpAddressInfo =
            false; // older firmware: MM.INFO(IP ADDRESS), (TCPIP STATUS) and (WIFI STATUS) are errors
        bool noLinkStatusInfo = false; // firmware with MM.INFO(IP ADDRESS) but no TCPIP STATUS or WIFI STATUS

        // ---- Program memory ----
        // RUN "file" loads the program through a buffer of EDIT_BUFFER_SIZE - 2048 - 512 bytes: on the
        // Pico W build (88 KB heap, no display) 90112 - 3072 - 2560. It holds the line '#A:/name, then
        // the characters the loader keeps.
        qint64 runBufferBytes = 84480;
        // XMODEM RECEIVE into program memory: a buffer of EDIT_BUFFER_SIZE (87040) bytes, every received
        // byte counted; a transfer that fills it is refused at its end.
        qint64 xmodemProgramBytes = 87040;
        // > 0: a real web server of the simulator's listens on this port of 127.0.0.1 and answers as
        // this board's does (pico-board-sim --serve-page). The board's TCP server port is this one:
        // OPTION TCP SERVER PORT keeps it whatever port the command gave (only port 0 turns it off).
        int webServerPort = 0;
    } knobs;

    // ---- Lasting state, readable and writable by tests. ----
    std::map<QString, QByteArray> files; // file name -> bytes, exactly as stored
    QStringList directories;             // extra <DIR> entries of A:/
    Options options;
    // Program memory as the program's text: RUN "file" puts the line '#A:/<name> first, which
    // MM.INFO$(CURRENT) reports; a typed program has none.
    QByteArray programMemory;
    std::array<QByteArray, 3> flashSlots; // the program slots FLASH LIST shows; empty: available

    SimulatedBoard(Clock &clock, Preset preset = Preset::New);
    SimulatedBoard(Clock &clock, Preset preset, Knobs knobs); // the preset's own knobs go over these
    ~SimulatedBoard();
    SimulatedBoard(const SimulatedBoard &) = delete;
    SimulatedBoard &operator=(const SimulatedBoard &) = delete;

    Clock &clock() const { return clock_; }
    std::weak_ptr<const bool> AliveToken() const { return alive_; }
    static std::vector<Network> DefaultNetworks();

    // ---- The USB port. ----
    // A new connection, or nullptr while the port is away or already held (exclusive).
    std::unique_ptr<SerialDevice> OpenPort(const SerialSettings &settings = SerialSettings());
    bool PortPresent(); // the port exists (not restarting, not unplugged)
    bool IsHeld();      // a connection is open and alive
    void Unplug();      // the port goes away at once; an open connection is lost
    void Replug();      // power comes back: the board boots, the port is there again
    void Restart();     // as after a restart command: away for restartMs, then boots

    // ---- The running program. ----
    void StartProgram(); // a program runs; only Ctrl-C stops it
    bool ProgramRunning() const { return state_ == State::Running; }
    bool TimerRunning() const { return state_ == State::Running && timerProgram_; }
    bool AtPrompt() const { return state_ == State::Prompt; }

    // ---- Its web server. ----
    // The board's web server is on `port` of 127.0.0.1, the address it reports once it joins without
    // a static address; its TCP server port is set to it unless one is set already.
    void ServeWebOn(int port);
    // What the board's web server sends for a request now, headers and all: the stand-in timer
    // answers every request with WEB TRANSMIT PAGE "index.html"; with no program running, or no such
    // file, the firmware answers "HTTP/1.0 404". Empty when it serves nothing (off the network, no
    // TCP server port set): the connection is closed unanswered.
    QByteArray WebServerAnswer() const;

    // ---- Texts as the board would print them now (without line echo or prompt). ----
    QString OptionListText() const;
    QString FilesText() const;
    QString FlashListText() const;
    QString MemoryText() const;         // MEMORY's table
    QString CurrentProgramText() const; // MM.INFO$(CURRENT): the file RUN loaded from, or NONE
    int ProgramLines() const;           // the lines of the program in memory, as MEMORY counts them
    // Program memory as RUN "name" leaves it, from the file of that name on the board.
    bool LoadProgramFromFile(const QString &name);
    // The scan's lines for the networks, from the `from`th distinct one, `count` of them (-1: all).
    QString ScanText(int from = 0, int count = -1) const;
    // MM.INFO(IP ADDRESS) now: a static address from the boot on, else "0.0.0.0" until the board joined.
    QString IpAddressText() const;
    // MM.INFO(TCPIP STATUS) now: 3 link up, 2 joined without an address, 1 joining, 0 down (no Wi-Fi
    // settings), -1 failed, -2 no network, -3 password refused.
    int TcpipStatus() const;
    int WifiStatus() const; // MM.INFO(WIFI STATUS) now: 1 joined, the failure's number, 0 without settings
    bool Joining() const { return state_ == State::Starting && due_[JoinDone] >= 0; }
    QString DefaultServerName() const { return "PICO" + knobs.boardId.toUpper(); }

    // ---- Record. ----
    QByteArray Written() const { return written_; }              // every byte the tool wrote, all connections
    QStringList Commands() const { return commands_; }           // every command line the console executed
    QStringList ProgramInput() const { return programInput_; }   // every line a program at INPUT took
    std::vector<SerialSettings> Opens() const { return opens_; } // settings of every successful open
    int RestartCount() const { return restarts_; }
    int TransferCount() const { return transfers_; } // completed XMODEM receives
    // Bytes that came while the board was closing a file it had received, before its prompt.
    int KeysWhileClosing() const { return keysWhileClosing_; }
    // Grows with every executed command, finished transfer and restart: the pty server saves then.
    quint64 StateVersion() const { return stateVersion_; }

    // ---- Connection plumbing used by SimulatedPort. ----
    void Advance(); // runs timed work up to clock.Now()
    bool ConnectionAlive(quint64 connection) const { return connection != 0 && connection == connection_; }
    qint64 Available(quint64 connection);
    qint64 Read(quint64 connection, char *buffer, qint64 count);
    qint64 Write(quint64 connection, const char *buffer, qint64 count);
    void Close(quint64 connection);
    // The next moment something may become readable (output due or timed work), or -1 for none.
    qint64 NextEventTime();

    // Raw connection for servers that own the transport themselves (the pty server): 0 on failure.
    quint64 Connect(const SerialSettings &settings = SerialSettings());

private:
    // Starting: the port is back but the boot has not reached its prompt (it waits before its banner,
    // or joins Wi-Fi); what is typed waits, unread.
    enum class State { Prompt, Busy, Running, Xmodem, Away, Paging, Starting, Closing };
    enum Timer {
        PortGone,
        PortBack,
        Banner,
        ScanDone,
        TimerLine,
        KeepAlive,
        Chatter,
        JoinDone,
        FileClosed,
        TimerCount
    };
    enum class JoinOutcome { NoSettings, Connected, Refused, NoNetwork, NoAddress };
    // The boot's join: how it ends and when. A board not restarted since it was made joined long ago.
    struct Join {
        JoinOutcome outcome = JoinOutcome::NoSettings;
        qint64 endsAt = 0;
        QString staticAddress; // as stored; empty for DHCP
        bool sinceBoot = false;
    };

    void ApplyPreset(Preset preset);
    void Emit(const QByteArray &bytes);
    void EmitTransferBytes(const QByteArray &bytes);
    bool AtLineStart() const { return column_ <= 1; }
    void EmitPrompt(bool withAnsi);
    void EmitError(const QString &message);
    void EmitBreak();
    void TakeByte(char byte);
    void TakeConsoleByte(char byte);
    void TakeProgramInput(char byte);
    void EmitListing(const QByteArray &bytes);
    void ExecuteLine(const QString &line);
    std::optional<QByteArray> ReportText(const QString &statement) const;
    bool ExecuteReports(const QString &line);
    bool ExecuteOption(const QString &line, const QString &upper);
    void ExecuteOptionWifi(const QString &arguments);
    QString StoredServerName(const WifiSettings &wifi) const;
    void StartScan();
    bool ExecuteFileCommand(const QString &line, const QString &upper);
    void StartXmodem(const QString &fileName);
    void FinishXmodem();
    bool RefuseBlock(const QString &fileName, int block);
    std::optional<QByteArray> RunBufferText(const QString &name, const QByteArray &file) const;
    std::optional<QByteArray> XmodemProgramText(const QByteArray &received) const;
    std::optional<qint64> SaveProgram(const QByteArray &text);
    void RunProgramFile(const QString &name);
    void BeginRestart();
    void PowerOn();
    void Boot();
    void FinishBoot();
    void StartJoin();
    void FinishJoin();
    JoinOutcome JoinOutcomeFor(const WifiSettings &wifi) const;
    Join CurrentJoin() const;
    bool HasWifiSettings() const { return options.wifi && !options.wifi->ssid.isEmpty(); }
    static QString AddressAsPrinted(const QString &typed); // lwIP's reading of it, back as a.b.c.d
    void OnTimer(int timer);
    void RunTimedWork(qint64 until);
    void ProcessPendingInput();
    void LoseConnection();
    const QByteArray *FindFile(const QString &name) const;
    bool RemoveFile(const QString &name);

    Clock &clock_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    State state_ = State::Prompt;
    QByteArray listingLeft_; // the lines of a FILES listing after the screenful waiting for a key
    bool present_ = true;
    bool unplugged_ = false;
    quint64 connection_ = 0;
    quint64 nextConnection_ = 1;
    qint64 at_ = 0; // the time of the work being done
    std::array<qint64, TimerCount> due_;
    std::deque<std::pair<qint64, char>> output_;
    qint64 lastOutputDue_ = 0;
    QByteArray line_;
    // The firmware's idea of the cursor's column (MMCharPos): 1 after a CR, one more for each printable
    // character it prints, one less for a backspace. The XMODEM receiver's bytes bypass it.
    int column_ = 1;
    QByteArray pendingInput_;
    int keysWhileClosing_ = 0;
    bool timerProgram_ = false;
    Join join_;
    qint64 bootAt_ = std::numeric_limits<qint64>::min() / 2; // on long before the test began
    std::unique_ptr<XmodemReceiver> xmodem_;
    QString xmodemFile_;
    bool xmodemToFile_ = false;
    QByteArray written_;
    QStringList commands_;
    QStringList programInput_; // the lines a program at INPUT took
    bool scanFailing_ = false; // a failed WEB SCAN waits for its prompt, deaf to Ctrl-C
    QByteArray programLine_;   // typed to it so far
    std::vector<SerialSettings> opens_;
    int restarts_ = 0;
    int scansRun_ = 0;        // WEB SCANs started since power-on, for knobs.emptyScans
    int burstsListed_ = 0;    // networks the abandoned scans have brought so far, for knobs.scanBurst
    int scansSinceBurst_ = 0; // for knobs.scanBurstGap
    bool abandonedResultsGiven_ = false; // for knobs.abandonedResultsFirst without bursts
    QByteArray scanResultsDue_;          // what the WEB SCAN under way prints when it ends
    int transfers_ = 0;
    quint64 stateVersion_ = 0;
};
