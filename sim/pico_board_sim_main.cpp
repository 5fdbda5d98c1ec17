// pico-board-sim: the simulated MMBasic board served on a pseudo-terminal in real time, so the tool
// (or a terminal program) can open it like a USB serial port.
//
//   pico-board-sim --link PATH [--preset NAME] [--state FILE] [knobs]   (--help lists them)
//   pico-board-sim --version
//
// The XMODEM receiver is the firmware's: checksums only (asked with NAK), unless --xmodem crc asks
// with "C" for a test of a sender's CRC side. --refuse-block NAKs that block (1 = first) of the
// file NAME TIMES times over all its transfers (repeatable; an empty NAME is program memory).
// PATH is a symlink kept pointing at the current pty. A restart of the board closes the pty and
// removes the link, so the port really goes away; a new pty appears restartMs later. After every
// command and transfer the board's state is written to FILE as JSON; a FILE that exists at the start
// is loaded first, so a saved board comes back as it was. SIGINT or SIGTERM ends it.
#include "sim/board_state_json.h"
#include "sim/simulated_board.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

class SteadyClock : public Clock {
public:
    SteadyClock() { timer_.start(); }
    qint64 Now() const override { return timer_.elapsed(); }
    void Sleep(qint64 milliseconds) override
    {
        if (milliseconds > 0)
            usleep(useconds_t(milliseconds * 1000));
    }

private:
    QElapsedTimer timer_;
};

// The knobs start from the board's own defaults; the options change only what they name.
struct Arguments {
    QString link;
    QString stateFile;
    SimulatedBoard::Preset preset = SimulatedBoard::Preset::New;
    SimulatedBoard::Knobs knobs;
    bool networksGiven = false;                         // the first --network replaces the default ones
    std::vector<std::pair<QString, qint64>> sizedFiles; // --file NAME:SIZE
    std::vector<std::pair<int, QString>> slotArgs;      // --slot N:FIRSTLINE
    std::optional<QString> typedProgram;                // --program TEXT
    QString programFile;                                // --program-file NAME
    bool help = false;
};

template <typename Value> using NameTable = std::pair<const char *, Value>;

const NameTable<SimulatedBoard::Preset> Presets[] = {
    {"new", SimulatedBoard::Preset::New},         {"files", SimulatedBoard::Preset::Files},
    {"running", SimulatedBoard::Preset::Running}, {"configured", SimulatedBoard::Preset::Configured},
    {"ansi", SimulatedBoard::Preset::Ansi},
};

const NameTable<XmodemReceiver::Mode> XmodemModes[] = {
    {"nak", XmodemReceiver::Mode::Checksum},
    {"crc", XmodemReceiver::Mode::Crc},
};

const NameTable<SimulatedBoard::Knobs::EchoWrap> EchoWraps[] = {
    {"space-backspace", SimulatedBoard::Knobs::EchoWrap::SpaceBackspace},
    {"crlf", SimulatedBoard::Knobs::EchoWrap::CrLf},
    {"cr", SimulatedBoard::Knobs::EchoWrap::LoneCr},
};

template <typename Value, size_t N>
bool ParseName(const NameTable<Value> (&table)[N], const QString &name, Value &value)
{
    for (const auto &entry : table) {
        if (name == QLatin1String(entry.first)) {
            value = entry.second;
            return true;
        }
    }
    return false;
}

template <typename Value, size_t N> QString NameOf(const NameTable<Value> (&table)[N], Value value)
{
    for (const auto &entry : table) {
        if (entry.second == value)
            return QString::fromLatin1(entry.first);
    }
    return QString();
}

// In the option's own form: "HomeNet:garden-2024 PicoLab:lab-pass-77".
QString NetworksText(const std::map<QString, QString> &joinable)
{
    QStringList networks;
    for (const auto &network : joinable)
        networks << network.first + ':' + network.second;
    return networks.join(' ');
}

QByteArray HelpText()
{
    const SimulatedBoard::Knobs defaults;
    const auto n = [](qint64 value) { return QString::number(value); };
    const QString text =
        "usage: pico-board-sim --link PATH [--preset NAME] [--state FILE] [knobs]\n"
        "\n"
        "A simulated Pico W with MMBasic on a pseudo-terminal; PATH becomes a symlink to it.\n"
        "\n"
        "  --link PATH          the symlink to keep pointing at the board's pty (an existing file\n"
        "                       that is not a symlink is refused)\n"
        "  --state FILE         the board's state as JSON, written after every change; loaded first\n"
        "                       when it exists (a malformed file is refused and left as it is)\n"
        "  --preset NAME        new         only the firmware's bootcount, no Wi-Fi settings\n"
        "                       files       bootcount and a few files\n"
        "                       running     a program running; only Ctrl-C stops it\n"
        "                       configured  like new, with Wi-Fi settings for HomeNet stored\n"
        "                       ansi        like new, with ANSI and window-title sequences before\n"
        "                                   every prompt\n"
        "knobs:\n"
        "  --xmodem nak|crc     how XMODEM RECEIVE asks for the first block: nak (checksums, as the\n"
        "                       firmware) or crc (only for tests of a sender's CRC side); default " +
        NameOf(XmodemModes, defaults.xmodemMode) +
        "\n"
        "  --refuse-block NAME:BLOCK:TIMES\n"
        "                       NAK block BLOCK (1 = first) of file NAME TIMES times over all its\n"
        "                       transfers (repeatable; an empty NAME is program memory)\n"
        "  --restart-ms N       the USB port is away this long after a restart (default " +
        n(defaults.restartMs) +
        ")\n"
        "  --banner-ms N        the boot's banner comes N ms after the port (a real board: about 1500,\n"
        "                       so a terminal that opens the port at once reads the boot; default " +
        n(defaults.bannerAfterMs) +
        ")\n"
        "  --refuse-wifi        OPTION WIFI answers with an error and stores nothing\n"
        "  --keep-old-wifi      OPTION WIFI restarts the board but the earlier settings stay\n"
        "  --scan-fails         WEB SCAN answers \"Failed to start scan: -4\", as a board whose Wi-Fi\n"
        "                       chip does not answer\n"
        "  --screen-width N     the console's width: its echo writes \" \\b\" after each full row\n"
        "                       (default " +
        n(defaults.screenWidth) +
        "; 0: never)\n"
        "  --echo-wrap STYLE    how the echo ends a full row: space-backspace (\" \\b\", the firmware's),\n"
        "                       crlf or cr (other boards' line editors); default " +
        NameOf(EchoWraps, defaults.echoWrap) +
        "\n"
        "  --files-line-ms N    each line of the FILES listing comes N ms after the one before\n"
        "                       (default " +
        n(defaults.filesLineDelayMs) +
        ")\n"
        "  --network SSID:PASSWORD\n"
        "                       a network in reach (repeatable; an empty PASSWORD is an open network).\n"
        "                       Without it: " +
        NetworksText(defaults.joinable) +
        "\n"
        "                       At each start with Wi-Fi settings the board prints \"<name> connecting\n"
        "                       to WiFi...\", reads nothing until the join ends, then prints\n"
        "                       \"Connected <address>\" or \"failed to connect.\" and the prompt\n"
        "  --join-connects-ms N the right password: connected N ms after \"connecting\" (default " +
        n(defaults.joinConnectsMs) + ";\n                       " + n(defaults.dhcpMs) +
        " ms less with a static address)\n"
        "  --join-refused-ms N  a wrong password: \"failed to connect.\" after N ms (default " +
        n(defaults.joinRefusedMs) +
        ")\n"
        "  --connect-timeout-ms N\n"
        "                       an SSID not in reach, or no DHCP answer: \"failed to connect.\" after\n"
        "                       N ms (default " +
        n(defaults.connectTimeoutMs) +
        ", the firmware's time-out)\n"
        "  --no-dhcp            the network has no DHCP server: joined without an address\n"
        "                       (MM.INFO(TCPIP STATUS) 2), unless a static address is stored\n"
        "  --run-buffer N       RUN \"file\" loads at most N bytes of program text, its first line\n"
        "                       '#A:/name included (default " +
        n(defaults.runBufferBytes) +
        ", the Pico W firmware's buffer)\n"
        "  --file NAME:SIZE     a file of SIZE bytes on A: (repeatable; added to the preset's files;\n"
        "                       the same name again replaces it)\n"
        "  --slot N:FIRSTLINE   flash slot N (1 to 3) in use, holding a program whose first line is\n"
        "                       FIRSTLINE (FLASH LIST shows \" Slot N in use: \"FIRSTLINE\"\")\n"
        "  --program TEXT       a typed program in program memory (lines separated by \\n in TEXT):\n"
        "                       MEMORY counts its lines, MM.INFO$(CURRENT) answers NONE\n"
        "  --program-file NAME  the program in memory loaded from the file NAME on A:, as RUN \"NAME\"\n"
        "                       leaves it (MM.INFO$(CURRENT) answers A:/NAME); NAME must be on the board\n"
        "  --no-ip-info         older firmware: PRINT MM.INFO(IP ADDRESS), (TCPIP STATUS) and\n"
        "                       (WIFI STATUS) are errors\n"
        "  --no-status-info     firmware with MM.INFO(IP ADDRESS) but without (TCPIP STATUS) and\n"
        "                       (WIFI STATUS)\n"
        "  --version            the version, alone\n"
        "  --help               this text\n";
    return text.toLocal8Bit();
}

int Usage()
{
    std::fprintf(stderr, "usage: pico-board-sim --link PATH [--preset NAME] [--state FILE] [knobs]; "
                         "--help lists them\n"
                         "       pico-board-sim --version\n");
    return 2;
}

bool ParseCount(const QString &value, qint64 &count)
{
    bool ok = false;
    count = value.toLongLong(&ok);
    return ok && count >= 0;
}

bool ParseArguments(int argc, char **argv, Arguments &args)
{
    for (int i = 1; i < argc; ++i) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        if (option == "--help") {
            args.help = true;
            return true;
        }
        if (option == "--refuse-wifi") {
            args.knobs.refusesOptionWifi = true;
            continue;
        }
        if (option == "--keep-old-wifi") {
            args.knobs.keepsOldWifi = true;
            continue;
        }
        if (option == "--scan-fails") {
            args.knobs.scanFails = true;
            continue;
        }
        if (option == "--no-ip-info") {
            args.knobs.noIpAddressInfo = true;
            continue;
        }
        if (option == "--no-status-info") {
            args.knobs.noLinkStatusInfo = true;
            continue;
        }
        if (option == "--no-dhcp") {
            args.knobs.dhcpAnswers = false;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const QString value = QString::fromLocal8Bit(argv[++i]);
        bool ok = true;
        if (option == "--link")
            args.link = value;
        else if (option == "--state")
            args.stateFile = value;
        else if (option == "--preset")
            ok = ParseName(Presets, value, args.preset);
        else if (option == "--xmodem")
            ok = ParseName(XmodemModes, value, args.knobs.xmodemMode);
        else if (option == "--refuse-block") {
            const QStringList parts = value.split(':');
            bool blockOk = false, timesOk = false;
            SimulatedBoard::Knobs::RefusedBlock refused;
            refused.file = parts.value(0);
            refused.block = parts.value(1).toInt(&blockOk);
            refused.times = parts.value(2).toInt(&timesOk);
            ok = parts.size() == 3 && blockOk && timesOk && refused.block >= 1 && refused.times >= 0;
            args.knobs.refusedBlocks.push_back(refused);
        } else if (option == "--restart-ms")
            ok = ParseCount(value, args.knobs.restartMs);
        else if (option == "--banner-ms")
            ok = ParseCount(value, args.knobs.bannerAfterMs);
        else if (option == "--files-line-ms")
            ok = ParseCount(value, args.knobs.filesLineDelayMs);
        else if (option == "--network") {
            const qsizetype colon = value.indexOf(':');
            ok = colon > 0;
            if (!args.networksGiven)
                args.knobs.joinable.clear();
            args.networksGiven = true;
            args.knobs.joinable[value.left(colon)] = value.mid(colon + 1);
        } else if (option == "--join-connects-ms")
            ok = ParseCount(value, args.knobs.joinConnectsMs);
        else if (option == "--join-refused-ms")
            ok = ParseCount(value, args.knobs.joinRefusedMs);
        else if (option == "--connect-timeout-ms")
            ok = ParseCount(value, args.knobs.connectTimeoutMs);
        else if (option == "--run-buffer")
            ok = ParseCount(value, args.knobs.runBufferBytes);
        else if (option == "--file") {
            const qsizetype colon = value.lastIndexOf(':');
            qint64 size = 0;
            ok = colon > 0 && ParseCount(value.mid(colon + 1), size);
            args.sizedFiles.emplace_back(value.left(colon), size);
        } else if (option == "--slot") {
            const qsizetype colon = value.indexOf(':');
            const int slot = value.left(colon).toInt(&ok);
            ok = ok && colon > 0 && slot >= 1 && slot <= 3;
            args.slotArgs.emplace_back(slot, value.mid(colon + 1));
        } else if (option == "--program")
            args.typedProgram = value;
        else if (option == "--program-file")
            args.programFile = value;
        else if (option == "--screen-width") {
            qint64 width = 0;
            ok = ParseCount(value, width) && width <= 1000;
            args.knobs.screenWidth = int(width);
        } else if (option == "--echo-wrap")
            ok = ParseName(EchoWraps, value, args.knobs.echoWrap);
        else
            ok = false;
        if (!ok)
            return false;
    }
    return !args.link.isEmpty();
}

// The link is ours to replace only when it is a symlink (or nothing yet): a file the user keeps
// there must not be lost to a typing mistake.
bool LinkPathFree(const QString &link)
{
    struct stat info {};
    if (lstat(QFile::encodeName(link).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISLNK(info.st_mode);
}

bool LoadStateFile(SimulatedBoard &board, const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return true;
    QFile file(path);
    QString error;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else if (LoadBoardState(board, file.readAll(), error))
        return true;
    std::fprintf(stderr, "pico-board-sim: cannot load the state file %s: %s (the file is left as it is)\n",
                 qPrintable(path), qPrintable(error));
    return false;
}

// What the board holds beyond its preset: files of given sizes, flash slots, a program in memory.
bool ApplyHoldings(SimulatedBoard &board, const Arguments &args)
{
    for (const auto &file : args.sizedFiles)
        board.files[file.first] = QByteArray(file.second, ' ');
    for (const auto &slot : args.slotArgs)
        board.flashSlots[size_t(slot.first - 1)] = (slot.second + "\r\nPrint \"slot\"\r\n").toLatin1();
    if (args.typedProgram)
        board.programMemory = (QString(*args.typedProgram).replace("\\n", "\r\n") + "\r\n").toLatin1();
    if (!args.programFile.isEmpty() && !board.LoadProgramFromFile(args.programFile)) {
        std::fprintf(stderr, "pico-board-sim: --program-file %s: no such file on the board, or too big\n",
                     qPrintable(args.programFile));
        return false;
    }
    return true;
}

// One pseudo-terminal: the master side is ours, the slave side is the "USB port" the link names.
class PtyPort {
public:
    bool Create(const QString &link)
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            Close();
            return false;
        }
        // Raw at once: with the default line discipline, bytes sent before the tool sets up its side
        // come back echoed and with CR turned into LF.
        termios settings{};
        tcgetattr(master_, &settings);
        cfmakeraw(&settings);
        tcsetattr(master_, TCSANOW, &settings);
        const QByteArray slave = ptsname(master_);
        // Point the link at the new pty in one step, so a reader never sees a missing or stale link.
        const QByteArray linkPath = QFile::encodeName(link);
        const QByteArray temporary = linkPath + ".new";
        unlink(temporary.constData());
        if (symlink(slave.constData(), temporary.constData()) != 0 ||
            rename(temporary.constData(), linkPath.constData()) != 0) {
            std::perror("pico-board-sim: symlink");
            Close();
            return false;
        }
        link_ = linkPath;
        return true;
    }

    void Close()
    {
        if (!link_.isEmpty())
            unlink(link_.constData());
        link_.clear();
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }

    bool IsOpen() const { return master_ >= 0; }
    int Master() const { return master_; }

    // Linux reports a hang-up on the master while no process has the slave open.
    bool SlaveHeld() const
    {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 0) < 0)
            return false;
        return !(fd.revents & POLLHUP);
    }

private:
    int master_ = -1;
    QByteArray link_;
};

void SaveState(const SimulatedBoard &board, const QString &path)
{
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(BoardStateJson(board));
    file.commit();
}

// Bytes from the tool go to the board; what the board has ready goes back to the tool.
void Pump(SimulatedBoard &board, PtyPort &pty, quint64 connection)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pty.Master(), buffer, sizeof buffer);
        if (n <= 0)
            break; // EAGAIN: nothing more; EIO: the tool closed its side, seen on the next round
        board.Write(connection, buffer, n);
        if (!board.ConnectionAlive(connection))
            return;
    }
    qint64 ready = board.Available(connection);
    while (ready > 0) {
        const qint64 n = board.Read(connection, buffer, std::min<qint64>(ready, sizeof buffer));
        qint64 done = 0;
        while (done < n) {
            const ssize_t w = write(pty.Master(), buffer + done, size_t(n - done));
            if (w > 0) {
                done += w;
            } else if (w < 0 && errno == EAGAIN) {
                pollfd fd{pty.Master(), POLLOUT, 0};
                poll(&fd, 1, 5);
            } else {
                return; // the tool's side went away; the rest is dropped, as USB would
            }
        }
        ready = board.Available(connection);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("pico-board-sim %s\n", PICO_VERSION);
        return 0;
    }
    Arguments args;
    if (!ParseArguments(argc, argv, args))
        return Usage();
    if (args.help) {
        std::fputs(HelpText().constData(), stdout);
        return 0;
    }
    if (!LinkPathFree(args.link)) {
        std::fprintf(stderr, "pico-board-sim: %s exists and is not a symlink; it is not replaced\n",
                     qPrintable(args.link));
        return 1;
    }

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGPIPE, SIG_IGN);

    SteadyClock clock;
    SimulatedBoard board(clock, args.preset, args.knobs);
    if (!LoadStateFile(board, args.stateFile))
        return 1;
    if (!ApplyHoldings(board, args))
        return 1;

    PtyPort pty;
    quint64 connection = 0;
    quint64 savedVersion = ~quint64(0);
    while (!stopRequested) {
        board.Advance();
        const bool present = board.PortPresent();
        if (!present && pty.IsOpen()) {
            pty.Close(); // the board restarts: its USB port is gone
            connection = 0;
        }
        if (present && !pty.IsOpen()) {
            if (!pty.Create(args.link))
                return 1;
            std::printf("pico-board-sim: board on %s\n", ptsname(pty.Master()));
            std::fflush(stdout);
        }
        if (pty.IsOpen()) {
            const bool held = pty.SlaveHeld();
            if (held && !board.ConnectionAlive(connection))
                connection = board.Connect();
            if (!held && connection != 0) {
                board.Close(connection);
                connection = 0;
            }
            if (board.ConnectionAlive(connection))
                Pump(board, pty, connection);
        }
        if (board.StateVersion() != savedVersion) {
            savedVersion = board.StateVersion();
            SaveState(board, args.stateFile);
        }
        // Wake for the tool's bytes or the board's next event; while no one holds the port, the
        // master reports a hang-up at once, so poll only on a short timer then.
        qint64 wait = 5;
        const qint64 next = board.NextEventTime();
        if (next >= 0)
            wait = std::clamp<qint64>(next - clock.Now(), 0, wait);
        if (board.ConnectionAlive(connection)) {
            pollfd fd{pty.Master(), POLLIN, 0};
            poll(&fd, 1, int(wait));
        } else {
            clock.Sleep(std::max<qint64>(wait, 1));
        }
    }
    pty.Close();
    SaveState(board, args.stateFile);
    return 0;
}
