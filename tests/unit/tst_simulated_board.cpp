// The simulated board is the fixture every scenario test stands on, so its console has to answer as a
// Pico W with MMBasic does: these tests drive it through SimulatedPort on the virtual clock.
#include "sim/board_state_json.h"
#include "sim/simulated_boards.h"
#include "sim/simulated_port.h"
#include "support/virtual_clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// A char and not a text: where it is sent, QByteArray(1, CtrlC) builds the one-byte message.
constexpr char CtrlC = 0x03;
// The firmware's prompt: "> ", then autowrap on (ESC[?7h) as its line editor starts the line.
const QByteArray Prompt("> \x1b[?7h");
// After an error and after Ctrl-C, before the prompt: cursor on, white on black.
const QByteArray Colours("\x1b[?25h\x1b[97;40m");

// A person at a terminal: types bytes and reads what came back within a time.
struct Terminal {
    // Keeps a plain pointer and a reference, so the port and the clock have to outlive the
    // terminal. When a port is replaced after a restart, a new Terminal is made for it.
    explicit Terminal(SerialDevice *port, VirtualClock &clock) : port(port), clock(clock) {}
    // Demands that the port takes every byte, so it cannot be used on a port that is expected to
    // be lost; those tests call Write themselves and compare with 0. A failed QCOMPARE leaves this
    // function only, and the test goes on, marked as failed.
    void Type(const QByteArray &bytes)
    {
        QCOMPARE(port->Write(bytes.constData(), bytes.size()), qint64(bytes.size()));
    }
    // Gathers output until the virtual clock has moved on by ms, relying on WaitForInput to move
    // it. The read follows the wait, so a byte due exactly at the end is still included. The pairs
    // such as Collect(1499) and then Collect(1) depend on that to pin an answer to the
    // millisecond. Collect(0) reads nothing.
    QByteArray Collect(qint64 ms)
    {
        QByteArray got;
        const qint64 end = clock.Now() + ms;
        while (clock.Now() < end) {
            port->WaitForInput(end - clock.Now());
            const qint64 n = port->BytesWaiting();
            // The buffer is made as large as what is waiting and then cut to what Read really
            // delivered, so no filler zeros get into the result.
            QByteArray chunk(int(n), '\0');
            got += chunk.left(int(port->Read(chunk.data(), n)));
        }
        return got;
    }
    SerialDevice *port;
    VirtualClock &clock;
};

// Builds an XMODEM block: SOH, the number, its complement to 255, the data, then the check value.
// Block 1 starts 01 01 FE and, with 128 data bytes, is 132 bytes long with a checksum or 133 with
// a CRC. The length of the data is not checked, so callers have to pass 128 bytes.
QByteArray Block(int number, const QByteArray &data, bool crc)
{
    QByteArray block;
    block.append(XmodemReceiver::Soh).append(char(number)).append(char(255 - number)).append(data);
    if (crc) {
        // The CRC covers the data alone, without the three header bytes, and goes out with its
        // high byte first.
        const quint16 value = XmodemReceiver::Crc16(data.constData(), data.size());
        block.append(char(value >> 8)).append(char(value & 0xFF));
    } else {
        // The sum wraps at 256. For 128 times the letter a (97) it is 12416, which leaves 128. The
        // cast to quint8 keeps bytes above 0x7F from being added as negative numbers.
        quint8 sum = 0;
        for (char c : data)
            sum = quint8(sum + quint8(c));
        block.append(char(sum));
    }
    return block;
}
} // namespace

class TestSimulatedBoard : public QObject {
    Q_OBJECT

private slots:
    void console_data();
    void console();
    void ctrlCStopsRunningProgram();
    void optionList_data();
    void optionList();
    void optionWifiRefused_data();
    void optionWifiRefused();
    void lineEditor_data();
    void lineEditor();
    void whatAnInstallWouldErase_data();
    void whatAnInstallWouldErase();
    void files();
    void filesFreeSpace_data();
    void filesFreeSpace();
    void filesPageByPage();
    void restartTakesThePortAway();
    void restartsOnlyWhereTheFirmwareDoes_data();
    void restartsOnlyWhereTheFirmwareDoes();
    void portIsExclusiveAndNamed();
    void installCommands();
    void webScan();
    void webScanWithoutJoining();
    void xmodemReceive_data();
    void xmodemReceive();
    void xmodemEotWaitsForQuietLine();
    void xmodemFaults();
    void xmodemAsksAfterQuietAndGivesUp();
    void xmodemNeverGivesUpOnceBlocksFlow();
    void xmodemCancelAndRepeats_data();
    void xmodemCancelAndRepeats();
    void refusedBlockCountsOverTransfers();
    void programLoader_data();
    void programLoader();
    void runBufferLimit_data();
    void runBufferLimit();
    void xmodemProgramLimit_data();
    void xmodemProgramLimit();
    void faults_data();
    void faults();
    void outputWhileClosedIsDropped();
    void ansiPresetPutsSequencesBeforeEveryPrompt();
    void bootJoin_data();
    void bootJoin();
    void staticAddressBeforeTheJoin_data();
    void staticAddressBeforeTheJoin();
    void wifiInfo_data();
    void wifiInfo();
    void savedStateComesBack();
};

// The expected output is compared byte for byte, so a row pins the echo, the line ends and the
// escape sequences together. The error prefix is a column because its spelling differs between
// firmware releases.
void TestSimulatedBoard::console_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("errorPrefix");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("lone CR gives CR LF and the prompt")
        << QByteArray("\r") << "Error : " << QByteArray("\r\n" + Prompt);
    QTest::newRow("echo char by char, unknown command is an error")
        << QByteArray("FOO\r")
        << "Error : " << QByteArray("FOO\r\nError : Unknown command\r\n" + Colours + Prompt);
    QTest::newRow("older firmware spells it Error:")
        << QByteArray("FOO\r")
        << "Error: " << QByteArray("FOO\r\nError: Unknown command\r\n" + Colours + Prompt);
    // On a backspace the editor goes back to the start of the input with one \b per character,
    // clears to the end with ESC[0J and writes what is left. After NEWX that is four \b, the clear
    // and NEW; the second X is then echoed and removed the same way, and NEW runs.
    QTest::newRow("backspace redraws the line from its start, command still runs")
        << QByteArray("NEWX\bX\b\r")
        << "Error : " << QByteArray("NEWX\b\b\b\b\x1b[0JNEWX\b\b\b\b\x1b[0JNEW\r\n" + Prompt);
    QTest::newRow("backspace on an empty line writes nothing")
        << QByteArray("\b\r") << "Error : " << QByteArray("\r\n" + Prompt);
    QTest::newRow("a Latin-1 letter is dropped from the line, as the real editor does")
        << QByteArray("NE\xe9W\xa0\r") << "Error : " << QByteArray("NEW\r\n" + Prompt);
    // Unlike backspace, DEL changes nothing here and is not echoed. The X stays in the line, and
    // NEWX is then an unknown command.
    QTest::newRow("DEL takes the character under the cursor: none at the line's end")
        << QByteArray("NEWX\x7f\r")
        << "Error : " << QByteArray("NEWX\r\nError : Unknown command\r\n" + Colours + Prompt);
    // One byte arrives and a whole line is echoed and run, without a CR being typed.
    QTest::newRow("0x92 is the function key that types RUN and Enter")
        << QByteArray("\x92")
        << "Error : " << QByteArray("RUN\r\nError : Unknown command\r\n" + Colours + Prompt);
    QTest::newRow("other function keys are not part of the line")
        << QByteArray("NE\x81\x9fW\r") << "Error : " << QByteArray("NEW\r\n" + Prompt);
    // The order differs from that after an error: here the colours come before the line end, there
    // the error text ends its line first.
    QTest::newRow("Ctrl-C drops the line: colours, then a new line and the prompt")
        << QByteArray("NE\x03") << "Error : " << QByteArray("NE" + Colours + "\r\n" + Prompt);
}

void TestSimulatedBoard::console()
{
    QFETCH(QByteArray, typed);
    QFETCH(QString, errorPrefix);
    QFETCH(QByteArray, expected);
    VirtualClock clock;
    SimulatedBoard board(clock);
    // Knobs are read as the board answers, so this has to be set before anything is typed.
    board.knobs.errorPrefix = errorPrefix;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type(typed);
    QCOMPARE(terminal.Collect(100), expected);
}

void TestSimulatedBoard::ctrlCStopsRunningProgram()
{
    VirtualClock clock;
    SimulatedBoard board(clock, SimulatedBoard::Preset::Running);
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type("\r");
    // While a program runs, a typed CR gets neither an echo nor a prompt, and the console stays
    // silent for the whole 1.5 s.
    QCOMPARE(terminal.Collect(1500), QByteArray());
    terminal.Type(QByteArray(1, CtrlC));
    // The program's cursor stood at the start of a line: no new line before the prompt.
    QCOMPARE(terminal.Collect(400), Colours + Prompt);
    // The second CR below then proves from the outside what this asks from the inside: the console
    // reads lines again.
    QVERIFY(!board.ProgramRunning());
    terminal.Type("\r");
    QCOMPARE(terminal.Collect(400), "\r\n" + Prompt);
}

// The commands of a row are typed in order, each followed by a restart, and the last column is the
// WIFI line that OPTION LIST prints afterwards. An empty text there means that no such line may
// appear. The preset travels as an int, which needs no meta-type declaration.
void TestSimulatedBoard::optionList_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QString>("wifiLine");
    // These are the greatest lengths the board takes; optionWifiRefused tries one character more
    // of each.
    const QByteArray ssid63(63, 's'), password63(63, 'p'), name31(31, 'n');
    QTest::newRow("new board has no Wi-Fi line")
        << int(SimulatedBoard::Preset::New) << QByteArrayList() << QString();
    QTest::newRow("stored with two items: the board's own name, PICO and 11 hex digits")
        << int(SimulatedBoard::Preset::Configured) << QByteArrayList()
        << "OPTION WIFI HomeNet, ***********, PICOE6614104032";
    // The password is shown as one star per character: "p,w" gives three. The SSID is printed
    // without quotes, so its space stands bare in the line.
    QTest::newRow("seven items, comma in the password, spaces in the SSID")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{R"(OPTION WIFI "My Net", "p,w", "timer", "192.168.1.9", "255.255.255.0", "192.168.1.1", "GB")"}
        << "OPTION WIFI My Net, ***, timer, 192.168.1.9, 255.255.255.0, 192.168.1.1, GB";
    QTest::newRow("a server name sent as \"\" is stored empty, not as the board's own")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{R"(option wifi "a", "b", "", "10.0.0.2", "255.0.0.0", "10.0.0.1")"}
        << "OPTION WIFI a, *, , 10.0.0.2, 255.0.0.0, 10.0.0.1";
    // The password is built from a quote, the three characters p,w and a comma, hence five stars.
    // In the SSID, bytes 195 and 169 are the UTF-8 form of one accented letter, and they are
    // listed as two raw bytes.
    QTest::newRow("items as expressions: CHR$(n) and quoted runs joined by +, spaces around")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{R"(OPTION WIFI "Caf"+CHR$(195)+CHR$(169)+"-5" , CHR$(34) + "p,w" + chr$( 44 ), , "GB")"}
        << QString::fromLatin1("OPTION WIFI Caf\xc3\xa9-5, *****, PICOE6614104032, GB");
    QTest::newRow("a server name left out is the board's own")
        << int(SimulatedBoard::Preset::New) << QByteArrayList{R"(OPTION WIFI "a", "b", , "US")"}
        << "OPTION WIFI a, *, PICOE6614104032, US";
    QTest::newRow("four items: the fourth is the country, shown in upper case")
        << int(SimulatedBoard::Preset::New) << QByteArrayList{R"(OPTION WIFI "a", "b", "h", "gb")"}
        << "OPTION WIFI a, *, h, GB";
    // Settings left out of a command are not treated alike: the country GB stays from the first
    // command, while the name h gives way to the board's own.
    QTest::newRow("the country stays when a later command gives none")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{R"(OPTION WIFI "a", "b", "h", "GB")", R"(OPTION WIFI "c", "d")"}
        << "OPTION WIFI c, *, PICOE6614104032, GB";
    QTest::newRow("WW is worldwide: it clears the country, never refused")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{R"(OPTION WIFI "a", "b", "h", "GB")", R"(OPTION WIFI "c", "d", "h", "WW")"}
        << "OPTION WIFI c, *, h";
    QTest::newRow("XX (in any case) clears the country too")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{R"(OPTION WIFI "a", "b", "h", "GB")", R"(OPTION WIFI "c", "d", "h", "xx")"}
        << "OPTION WIFI c, *, h";
    // Six items carry no country, so the empty seventh has to be given to clear it.
    QTest::newRow("an empty country clears it")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{R"(OPTION WIFI "a", "b", "h", "GB")",
                          R"(OPTION WIFI "c", "d", "h", "10.0.0.2", "255.0.0.0", "10.0.0.1", "")"}
        << "OPTION WIFI c, *, h, 10.0.0.2, 255.0.0.0, 10.0.0.1";
    QTest::newRow("a name left out is PICO and the id again, not the name stored before")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{R"(OPTION WIFI "a", "b", "timer")", R"(OPTION WIFI "a", "b")"}
        << "OPTION WIFI a, *, PICOE6614104032";
    // Starts from stored settings, so it shows that the old HomeNet line disappears. The command
    // still restarts the board and is counted.
    QTest::newRow("an empty SSID is no Wi-Fi settings: no line")
        << int(SimulatedBoard::Preset::Configured) << QByteArrayList{R"(OPTION WIFI "", "")"} << QString();
    QTest::newRow("63 characters of SSID and password and 31 of name are taken")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{"OPTION WIFI \"" + ssid63 + "\", \"" + password63 + "\", \"" + name31 + "\""}
        << "OPTION WIFI " + QString(ssid63) + ", " + QString(63, '*') + ", " + QString(name31);
    // Three parts and a hexadecimal part are forms that lwIP's parser accepts. The board keeps the
    // typed text for the list, so it is not shown as the address lwIP made of it.
    QTest::newRow("an address of three parts is taken as lwIP reads it, and shown as typed")
        << int(SimulatedBoard::Preset::New)
        << QByteArrayList{R"(OPTION WIFI "a", "b", "h", "1.2.3", "255.255.255.0", "0x01.2.3.1")"}
        << "OPTION WIFI a, *, h, 1.2.3, 255.255.255.0, 0x01.2.3.1";
}

void TestSimulatedBoard::optionList()
{
    QFETCH(int, preset);
    QFETCH(QByteArrayList, commands);
    QFETCH(QString, wifiLine);
    VirtualClock clock;
    SimulatedBoard board(clock, SimulatedBoard::Preset(preset));
    for (const QByteArray &command : commands) {
        // A restart takes the port away, so each command needs one opened anew. OpenPort gives
        // nothing while the board is still gone, which the QVERIFY below would show.
        auto port = board.OpenPort();
        QVERIFY(port);
        Terminal(port.get(), clock).Type(command + "\r");
        // The restart, then the longest join (a network not in reach).
        clock.Advance(board.knobs.restartGoneAfterMs + board.knobs.restartMs + board.knobs.connectTimeoutMs);
    }
    // Shows that each command was accepted: a refused OPTION WIFI does not restart the board.
    QCOMPARE(board.RestartCount(), int(commands.size()));
    auto port = board.OpenPort();
    QVERIFY(port);
    Terminal terminal(port.get(), clock);
    terminal.Type("OPTION LIST\r");
    // Latin-1 maps each byte to one character, so the raw UTF-8 bytes of an SSID can be compared
    // with an expected text made the same way.
    const QString reply = QString::fromLatin1(terminal.Collect(3000));
    QVERIFY(reply.startsWith("OPTION LIST\r\n\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\n"
                             "OPTION COLOURCODE ON\r\nOPTION CPUSPEED (KHz) 200000\r\n"));
    QVERIFY(reply.endsWith("\r\n" + Prompt));
    const QStringList lines = reply.split("\r\n");
    const QStringList wifi = lines.filter("WIFI");
    // The first line with WIFI in it is taken, or an empty text when there is none, which matches
    // the rows that expect no line.
    QCOMPARE(wifi.isEmpty() ? QString() : wifi.first(), wifiLine);
    // No password may appear in clear. The three texts are parts of passwords used in the rows,
    // and the echoes of the OPTION WIFI commands cannot get in, since they went to earlier ports.
    QVERIFY(!reply.contains("p,w") && !reply.contains("garden") && !reply.contains("ppp"));
}

// Rows hold just the items; the test puts "OPTION WIFI " in front. Expected errors are given
// without the "Error : " prefix, which it adds as well.
void TestSimulatedBoard::optionWifiRefused_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QByteArray>("error");
    const QByteArray key64(64, 'k');
    QTest::newRow("SSID of 64 characters")
        << "\"" + key64 + "\", \"b\"" << QByteArray("SSID too long, max 63 chars");
    QTest::newRow("password of 64 characters")
        << "\"a\", \"" + key64 + "\"" << QByteArray("Password too long, max 63 chars");
    QTest::newRow("server name of 32 characters")
        << "\"a\", \"b\", \"" + QByteArray(32, 'n') + "\"" << QByteArray("Hostname too long, max 31 chars");
    QTest::newRow("a letter in the IP address")
        << QByteArray(R"("a", "b", "h", "1.2.3.x", "255.255.255.0", "1.2.3.1")")
        << QByteArray("Invalid IP address");
    QTest::newRow("an address part over 255")
        << QByteArray(R"("a", "b", "h", "300.2.3.4", "255.255.255.0", "1.2.3.1")")
        << QByteArray("Invalid IP address");
    QTest::newRow("five parts") << QByteArray(R"("a", "b", "h", "1.2.3.4.5", "255.255.255.0", "1.2.3.1")")
                                << QByteArray("Invalid IP address");
    QTest::newRow("a bad mask") << QByteArray(R"("a", "b", "h", "1.2.3.4", "255.255.x.0", "1.2.3.1")")
                                << QByteArray("Invalid mask address");
    QTest::newRow("an empty gateway") << QByteArray(R"("a", "b", "h", "1.2.3.4", "255.255.255.0", "")")
                                      << QByteArray("Invalid gateway address");
    QTest::newRow("a country the Wi-Fi chip does not know")
        << QByteArray(R"("a", "b", "h", "ZZ")") << QByteArray("Invalid WiFi country code");
    QTest::newRow("a three-letter country")
        << QByteArray(R"("a", "b", "h", "1.2.3.4", "255.255.255.0", "1.2.3.1", "GBR")")
        << QByteArray("Invalid WiFi country code");
    // With four items the fourth is the country, so an address there is refused as a country code
    // and not as an address.
    QTest::newRow("an address where four items want the country")
        << QByteArray(R"("a", "b", "h", "1.2.3.4")") << QByteArray("Invalid WiFi country code");
    // A command may have 2, 3, 4, 6 or 7 items: address, mask and gateway come as a group of
    // three, so five can never be right.
    QTest::newRow("five items") << QByteArray(R"("a", "b", "h", "1.2.3.4", "255.255.255.0")")
                                << QByteArray("Invalid syntax");
    QTest::newRow("one item") << QByteArray(R"("a")") << QByteArray("Invalid syntax");
    QTest::newRow("CHR$ past a byte")
        << QByteArray(R"("a", CHR$(256))") << QByteArray("256 is invalid (valid is 0 to 255)");
    // Without quotes HomeNet is read as a variable of number type, so the error is about the type
    // and not about the SSID.
    QTest::newRow("a bare word is a number, not a string")
        << QByteArray(R"(HomeNet, "b")") << QByteArray("Expected a string");
    QTest::newRow("two strings without a +") << QByteArray(R"("a" "b", "c")") << QByteArray("Invalid syntax");
}

// A refused OPTION WIFI prints the firmware's error, stores nothing and does not restart.
void TestSimulatedBoard::optionWifiRefused()
{
    QFETCH(QByteArray, items);
    QFETCH(QByteArray, error);
    VirtualClock clock;
    SimulatedBoard board(clock, SimulatedBoard::Preset::Configured);
    // Width 0 turns off the line wrap. The row with a 64-character SSID makes a line of more than
    // 80 characters, and the " \b" of a wrap would otherwise break up the expected echo.
    board.knobs.screenWidth = 0;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    const QByteArray command = "OPTION WIFI " + items;
    terminal.Type(command + "\r");
    // Waits longer than a restart takes, so a board that restarted by mistake would show it in the
    // output or in the count below.
    QCOMPARE(terminal.Collect(board.knobs.restartMs + 500),
             command + "\r\nError : " + error + "\r\n" + Colours + Prompt);
    QCOMPARE(board.RestartCount(), 0);
    // The preset's settings have to be there unchanged, so a refusal must come before anything is
    // stored.
    QCOMPARE(board.options.wifi->ssid, QString("HomeNet"));
    QCOMPARE(board.options.wifi->password, QString("garden-2024"));
}

void TestSimulatedBoard::lineEditor_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("promptLength");
    QTest::addColumn<int>("typed");
    QTest::addColumn<QByteArray>("echo");
    // The board prints a space and a backspace when a row is full, which moves a terminal's cursor
    // on to the next row.
    const QByteArray wrap(" \b");
    auto x = [](int n) { return QByteArray(n, 'x'); };
    // The prompt "> " takes 2 of the 80 columns, so the first row has room for 78 characters and
    // 77 do not fill it. Later rows have all 80.
    QTest::newRow("77 characters: no wrap yet") << 80 << 2 << 77 << x(77);
    QTest::newRow("the 78th character fills the first row of 80 after \"> \"")
        << 80 << 2 << 80 << x(78) + wrap + x(2);
    // 78 + 80 + 80 + 2 = 240: three rows are filled, with a wrap after each, and two characters
    // stand on the fourth.
    QTest::newRow("after the 158th and 238th too")
        << 80 << 2 << 240 << x(78) + wrap + x(80) + wrap + x(80) + wrap + x(2);
    // 78 + 80 + 80 + 16 = 254. The 46 characters after that are neither echoed nor kept.
    QTest::newRow("254 characters at most, the rest dropped unseen")
        << 80 << 2 << 300 << x(78) + wrap + x(80) + wrap + x(80) + wrap + x(16);
    QTest::newRow("a console of 40 columns") << 40 << 2 << 80 << x(38) + wrap + x(40) + wrap + x(2);
    // The wrap point is the width less the prompt, 80 - 4 = 76, so code that looks for it has to
    // know the prompt's length.
    QTest::newRow("a longer prompt moves the wrap") << 80 << 4 << 80 << x(76) + wrap + x(4);
    QTest::newRow("width 0: never") << 0 << 2 << 100 << x(100);
}

// The firmware's line editor: ESC[?7h after the prompt, " \b" after each full screen row, 254 characters.
void TestSimulatedBoard::lineEditor()
{
    QFETCH(int, screenWidth);
    QFETCH(int, promptLength);
    QFETCH(int, typed);
    QFETCH(QByteArray, echo);
    VirtualClock clock;
    SimulatedBoard board(clock);
    board.knobs.screenWidth = screenWidth;
    board.knobs.promptLength = promptLength;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type(QByteArray(typed, 'x'));
    QCOMPARE(terminal.Collect(100), echo);
    terminal.Type("\r");
    terminal.Collect(100);
    // The stored command is free of wrap bytes, which belong to the echo alone, and is cut at 254
    // characters like the echo.
    QCOMPARE(board.Commands().last(), QString(std::min(typed, 254), 'x'));

    // A password that crosses the first wrap point shows in the echo cut by the " \b".
    const QByteArray password = "Abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZab"; // 63
    // The password starts at the 25th character of this line and runs past the 78th, so the first
    // wrap falls inside it at widths 80 and 40 and with both prompt lengths.
    const QByteArray command = "OPTION WIFI \"HomeNet\", \"" + password + "\"";
    terminal.Type(command + "\r");
    const QByteArray echoed = terminal.Collect(50);
    // Searching the echo for the plain password finds it only when wrapping is off. Code that
    // hides passwords in a log has to allow for the " \b" in the middle.
    QCOMPARE(echoed.contains(password), screenWidth == 0);
    if (screenWidth == 80 && promptLength == 2)
        QVERIFY(echoed.startsWith(command.left(78) + " \b" + command.mid(78) + "\r\n"));
}

// What the firmware printed for this line on the emulated board (MMBasic 6.03.00RC25): a new board, a
// program typed with AUTOSAVE and kept in slot 2, and one RUN from a file.
void TestSimulatedBoard::whatAnInstallWouldErase_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray tail =
        "\r\nSaved Variables:\r\n  16K (100%) Free\r\n\r\nRAM:\r\n   0K ( 0%) 0 Variables\r\n"
        "   0K ( 0%) General\r\n 114K (100%) Free\r\n";
    // The new board is the base for the other rows: 88K in all, so a program of 1K leaves 87K, and
    // the percentages follow from that.
    QTest::newRow("new board") << "new"
                               << "NONE\r\n Slot 1 available\r\n Slot 2 available\r\n Slot 3 available\r\n"
                                  "Program:\r\n   0K ( 0%) Program (0 lines)\r\n  88K (100%) Free\r\n" +
                                      tail;
    // A slot in use is shown with the first line of its program as its title. MM.INFO$(CURRENT)
    // still says NONE, since a typed program has no file.
    QTest::newRow("typed program, also in slot 2")
        << "typed"
        << "NONE\r\n Slot 1 available\r\n Slot 2 in use: \"' typed prog\"\r\n Slot 3 available\r\n"
           "Program:\r\n   1K ( 1%) Program (2 lines)\r\n  87K (99%) Free\r\n" +
               tail;
    // The file has two lines, but the firmware puts a comment line with the file's name in front,
    // which makes three.
    QTest::newRow("program RUN from a file: its name, and its first line counted")
        << "file"
        << "A:/x.bas\r\n Slot 1 available\r\n Slot 2 available\r\n Slot 3 available\r\n"
           "Program:\r\n   1K ( 1%) Program (3 lines)\r\n  87K (99%) Free\r\n" +
               tail;
}

void TestSimulatedBoard::whatAnInstallWouldErase()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, reply);
    VirtualClock clock;
    SimulatedBoard board(clock);
    board.knobs.screenWidth = 0;
    if (setup == "typed") {
        // Memory and slot are set directly instead of through console commands. The slots count
        // from 0, so flashSlots[1] is the one the board lists as Slot 2.
        board.programMemory = "' typed prog\r\nPRINT 2\r\n";
        board.flashSlots[1] = board.programMemory;
    }
    if (setup == "file") {
        board.files["x.bas"] = "' file prog\r\nPRINT 5\r\n";
        // Loads the file into program memory without running it, so the console is still at its
        // prompt for the line typed below.
        QVERIFY(board.LoadProgramFromFile("x.bas"));
    }
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    // Three statements on one line, separated by colons. They print in this order and give a
    // single prompt at the end.
    const QByteArray line = "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY";
    terminal.Type(line + "\r");
    QCOMPARE(terminal.Collect(1000), line + "\r\n" + reply + Prompt);
    // Each alone prints its own part.
    terminal.Type("FLASH LIST\r");
    // The expected text is cut out of the full reply, from " Slot 1" up to "Program:", so the slot
    // lines of a row are written down just once.
    QCOMPARE(terminal.Collect(1000),
             "FLASH LIST\r\n" +
                 reply.mid(reply.indexOf(" Slot 1"), reply.indexOf("Program:") - reply.indexOf(" Slot 1")) +
                 Prompt);
}

void TestSimulatedBoard::files()
{
    VirtualClock clock;
    for (auto preset : {SimulatedBoard::Preset::New, SimulatedBoard::Preset::Files}) {
        SimulatedBoard board(clock, preset);
        auto port = board.OpenPort();
        Terminal terminal(port.get(), clock);
        terminal.Type("FILES\r");
        const QString reply = QString::fromLatin1(terminal.Collect(3000));
        // The counts include the entries . and .. as directories, so a new board has 2. Its free
        // space of 544768 bytes is 133 blocks of 4096.
        if (preset == SimulatedBoard::Preset::New) {
            QCOMPARE(reply, "FILES\r\nA:/\r\n   <DIR>  .\r\n   <DIR>  ..\r\n"
                            "00:00 01-01-2024          4  bootcount\r\n"
                            "2 directories, 1 file, 544768 bytes free\r\n" +
                                QString::fromLatin1(Prompt));
            continue;
        }
        // The directory web raises the count to 3, and the space is 3 blocks less than on a new
        // board: 133 - 130. The listing is checked in parts, since the order of the other files
        // does not matter here.
        QVERIFY(reply.startsWith("FILES\r\nA:/\r\n   <DIR>  .\r\n   <DIR>  ..\r\n   <DIR>  web\r\n"));
        QVERIFY(reply.contains("\r\n00:00 01-01-2024         69  blink.bas\r\n"));
        QVERIFY(reply.contains("\r\n3 directories, 4 files, 532480 bytes free\r\n"));
    }
}

// A: is LittleFS in 4096-byte blocks: a file of up to 256 bytes lives inline in its directory, a
// larger one in blocks that each give 4 bytes or more to the skip list's addresses, a directory takes
// a pair of blocks (as the emulated firmware's FILES counts them).
void TestSimulatedBoard::filesFreeSpace_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("directory");
    QTest::addColumn<qint64>("free");
    // The free space stays at that of the new board, because an inline file needs no block of its
    // own.
    QTest::newRow("a block of XMODEM padding, inline") << qint64(128) << false << qint64(544768);
    QTest::newRow("256 bytes, still inline") << qint64(256) << false << qint64(544768);
    // One byte over the inline limit costs a whole block: 544768 - 4096 = 540672.
    QTest::newRow("257 bytes, a block") << qint64(257) << false << qint64(540672);
    QTest::newRow("4096 bytes, one full block") << qint64(4096) << false << qint64(540672);
    QTest::newRow("4097 bytes, two blocks") << qint64(4097) << false << qint64(536576);
    // The second block gives 4 bytes to an address, so two blocks hold 4096 + 4092 = 8188 bytes;
    // the next row's extra byte needs a third.
    QTest::newRow("8188 bytes fill two blocks, the second's address taken")
        << qint64(8188) << false << qint64(536576);
    QTest::newRow("8189 bytes, three blocks") << qint64(8189) << false << qint64(532480);
    QTest::newRow("a directory") << qint64(0) << true << qint64(536576);
}

void TestSimulatedBoard::filesFreeSpace()
{
    QFETCH(qint64, size);
    QFETCH(bool, directory);
    QFETCH(qint64, free);
    VirtualClock clock;
    SimulatedBoard board(clock);
    // For a directory the size column has no meaning and is 0.
    if (directory)
        board.directories << "web";
    else
        board.files["pack.bin"] = QByteArray(size, 'p');
    // Asks the board for the text directly, without a console or clock, and prints the whole
    // listing when the figure is wrong.
    QVERIFY2(board.FilesText().endsWith(QStringLiteral(" %1 bytes free\r\n").arg(free)),
             qPrintable(board.FilesText()));
}

// The firmware's FILES stops after 21 lines of a screenful with "PRESS ANY KEY ..." and waits;
// a key rubs the line out and the listing goes on; Ctrl-C ends it at the prompt.
void TestSimulatedBoard::filesPageByPage()
{
    VirtualClock clock;
    // Both ways out of the pause are tried on a fresh board: any key goes on, Ctrl-C ends the
    // listing.
    for (const char key : {' ', char(3)}) {
        SimulatedBoard board(clock, SimulatedBoard::Preset::New);
        // Thirty empty files f10 to f39. They live inline, so the free space below is still that
        // of a new board.
        for (int i = 10; i < 40; ++i)
            board.files[QStringLiteral("f%1.txt").arg(i)] = QByteArray();
        auto port = board.OpenPort();
        Terminal terminal(port.get(), clock);
        terminal.Type("FILES\r");
        const QByteArray page = terminal.Collect(3000);
        QCOMPARE(page.count("\r\n"), 1 + 21); // the echo, then the screenful
        // The 21 lines are A:/, the two dot entries, bootcount and then 17 files, f10 to f26.
        QVERIFY(page.endsWith("  f26.txt\r\nPRESS ANY KEY ..."));
        terminal.Type(QByteArray(1, key));
        const QByteArray rest = terminal.Collect(3000);
        if (key == ' ') {
            // The pause text is removed by a CR, spaces over its width and another CR, so the next
            // file name starts in the first column without a new line.
            QVERIFY(rest.startsWith("\r                 \r00:00 01-01-2024          0  f27.txt\r\n"));
            // 31 files are the 30 made above and bootcount. The 13 names left fit on one page, so
            // there is no second pause.
            QVERIFY(rest.contains("f39.txt\r\n2 directories, 31 files, 544768 bytes free\r\n"));
        } else {
            QVERIFY(!rest.contains("f27.txt"));
        }
        QVERIFY(rest.endsWith(Prompt));
        QVERIFY(board.AtPrompt());
    }
}

void TestSimulatedBoard::restartTakesThePortAway()
{
    VirtualClock clock;
    SimulatedBoards boards(clock);
    SimulatedBoard &board = boards.Add("COM3");
    auto port = boards.Open("COM3", SerialSettings());
    Terminal terminal(port.get(), clock);
    terminal.Type("OPTION TCP SERVER PORT 80, 20000\r");
    // The echo and the line end still come out, but no prompt follows, since the board is about to
    // restart.
    QCOMPARE(terminal.Collect(50), QByteArray("OPTION TCP SERVER PORT 80, 20000\r\n"));
    // 50 ms have been used by Collect above, so this reaches the moment the board goes away. The
    // old port then reads nothing and writes 0 bytes, without an error value.
    clock.Advance(board.knobs.restartGoneAfterMs - 50);
    QCOMPARE(port->BytesWaiting(), qint64(0));
    QCOMPARE(port->Write("\r", 1), qint64(0));
    QVERIFY(!boards.Open("COM3", SerialSettings()));
    // One millisecond before the end of the restart the port still cannot be opened; with the next
    // one it can. This pins restartMs exactly.
    clock.Advance(board.knobs.restartMs - 1);
    QVERIFY(!boards.Open("COM3", SerialSettings()));
    clock.Advance(1);
    QVERIFY(!board.IsHeld()); // the lost port does not hold the board
    port = boards.Open("COM3", SerialSettings());
    QVERIFY(port);
    Terminal again(port.get(), clock);
    again.Type("OPTION LIST\r");
    // The option was stored before the restart and is listed after it.
    QVERIFY(again.Collect(1000).contains("OPTION TCP SERVER PORT 80, 20000\r\n"));
    // The record of commands runs on over the restart, so a test can read what was typed in both
    // sessions.
    QCOMPARE(board.Commands(), QStringList({"OPTION TCP SERVER PORT 80, 20000", "OPTION LIST"}));

    // Models a board that does not come back. A minute is far longer than a normal restart, yet
    // the port stays shut.
    board.knobs.staysAwayAfterRestart = true;
    again.Type("CPU RESTART\r");
    clock.Advance(60000);
    QVERIFY(!boards.Open("COM3", SerialSettings()));
}

void TestSimulatedBoard::restartsOnlyWhereTheFirmwareDoes_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("restarts");
    QTest::newRow("OPTION AUTORUN is stored, then the prompt")
        << QByteArray("OPTION AUTORUN 1,NORESET") << false;
    QTest::newRow("OPTION AUTORUN OFF too") << QByteArray("OPTION AUTORUN OFF") << false;
    QTest::newRow("FLASH ERASE ALL erases, then the prompt") << QByteArray("FLASH ERASE ALL") << false;
    QTest::newRow("OPTION WIFI restarts") << QByteArray(R"(OPTION WIFI "HomeNet", "garden-2024")") << true;
    QTest::newRow("OPTION TCP SERVER PORT restarts") << QByteArray("OPTION TCP SERVER PORT 80") << true;
    QTest::newRow("OPTION TFTP OFF restarts") << QByteArray("OPTION TFTP OFF") << true;
    QTest::newRow("OPTION TELNET CONSOLE OFF restarts") << QByteArray("OPTION TELNET CONSOLE OFF") << true;
    QTest::newRow("CPU RESTART restarts") << QByteArray("CPU RESTART") << true;
}

void TestSimulatedBoard::restartsOnlyWhereTheFirmwareDoes()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, restarts);
    VirtualClock clock;
    SimulatedBoard board(clock);
    board.knobs.screenWidth = 0;
    // Gives FLASH ERASE ALL something to remove, so the check at the end of the test cannot pass
    // on a slot that was empty from the start.
    board.flashSlots[0] = "' boot loader\r\n";
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type(command + "\r");
    // The wait covers the whole restart. The prompt is the visible difference: a command that
    // restarts ends with its echo, the others are back at once.
    QCOMPARE(terminal.Collect(board.knobs.restartGoneAfterMs + board.knobs.restartMs),
             command + "\r\n" + (restarts ? QByteArray() : Prompt));
    QCOMPARE(board.RestartCount(), int(restarts));
    // A second sign of a restart: the port held across it accepts 0 bytes, while a port still
    // alive takes the one byte.
    QCOMPARE(port->Write("\r", 1), qint64(restarts ? 0 : 1));
    if (command == "FLASH ERASE ALL")
        QVERIFY(board.flashSlots[0].isEmpty());
    // OFF stores an empty text, and 1,NORESET is stored as it was typed.
    if (command.startsWith("OPTION AUTORUN"))
        QCOMPARE(board.options.autorun, QString(command.endsWith("OFF") ? "" : "1,NORESET"));
}

void TestSimulatedBoard::portIsExclusiveAndNamed()
{
    VirtualClock clock;
    SimulatedBoards boards(clock);
    boards.Add("COM3");
    QVERIFY(!boards.Open("COM4", SerialSettings()));
    auto first = boards.Open("COM3", SerialSettings());
    QVERIFY(first);
    // The port is held by first, so a second open fails. Destroying first is what frees it, as
    // closing a handle would.
    QVERIFY(!boards.Open("COM3", SerialSettings()));
    first.reset();
    auto second = boards.Open("COM3", SerialSettings());
    QVERIFY(second);
    boards.Unplug("COM3");
    // After the unplug the open port is still an object that may be called, but it takes no bytes.
    // It has to be given up before the board can be opened again.
    QCOMPARE(second->Write("\r", 1), qint64(0));
    second.reset();
    QVERIFY(!boards.Open("COM3", SerialSettings()));
    boards.Replug("COM3");
    QVERIFY(boards.Open("COM3", SerialSettings()));
    // The byte offered to the unplugged port must not turn up in the board's record.
    QCOMPARE(boards["COM3"].Written(), QByteArray());
    // Failed attempts are recorded as well: COM4 is unknown, the third entry met a held port and
    // the fifth an unplugged one.
    QCOMPARE(boards.OpenAttempts(), QStringList({"COM4", "COM3", "COM3", "COM3", "COM3", "COM3"}));
}

void TestSimulatedBoard::installCommands()
{
    VirtualClock clock;
    SimulatedBoard board(clock, SimulatedBoard::Preset::Configured);
    board.files["timer.bas"] = (QByteArray(63, 'x') + "\n").repeated(6); // 384 bytes, lines MMBasic takes
    // Stands for a boot loader that has just been received, with 0x1A padding still at its end.
    // Its first line becomes the title of the flash slot.
    board.programMemory = "' MMBasic boot loader v1\r\nRun \"timer.bas\"\r\n" + QByteArray(80, '\x1a');
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    // Types one line and returns the answer without the echo and its CR LF, hence size + 2. The
    // lines asked here are shorter than the wrap point, so the echo is exactly as long as the
    // line.
    auto ask = [&](const QByteArray &line) {
        terminal.Type(line + "\r");
        return QString::fromLatin1(terminal.Collect(500)).mid(line.size() + 2);
    };
    const QString prompt = QString::fromLatin1(Prompt);
    QCOMPARE(ask(R"(? MM.Info(FILESIZE "timer.bas"))"), " 384\r\n" + prompt);
    QCOMPARE(ask(R"(? MM.Info(FILESIZE "none.bas"))"), " 0\r\n" + prompt); // no such file: 0, not -1
    // Makes the board report a size one byte short of the real file, as a test of a failed upload
    // would need. The file itself is not changed.
    board.knobs.reportedSizes["timer.bas"] = 383;
    QCOMPARE(ask(R"(? MM.Info(FILESIZE "timer.bas"))"), " 383\r\n" + prompt);
    // A delete guarded by Dir$ prints nothing for a file that does not exist, so it can be typed
    // without knowing what is there.
    QCOMPARE(ask(R"(If Dir$("gone.bas", FILE) <> "" Then Kill "gone.bas")"), prompt);
    QCOMPARE(ask("FLASH LIST"), " Slot 1 available\r\n Slot 2 available\r\n Slot 3 available\r\n" + prompt);
    // Copies program memory into slot 1, so it has to come before NEW, which empties the memory.
    // The slot keeps its copy, and the start below runs from it.
    QCOMPARE(ask("FLASH OVERWRITE 1"), prompt);
    QCOMPARE(ask("FLASH LIST"),
             " Slot 1 in use: \"' MMBasic boot loader v1\"\r\n Slot 2 available\r\n Slot 3 available\r\n" +
                 prompt);
    QCOMPARE(ask("NEW"), prompt);
    QVERIFY(board.programMemory.isEmpty());
    QCOMPARE(ask("OPTION AUTORUN 1, NORESET"), prompt); // stored; it takes effect at the next start
    QCOMPARE(board.RestartCount(), 0);
    terminal.Type("CPU RESTART\r");
    // The time from the command to a joined board: going away, restarting, then a join with an
    // address from DHCP. The timer starts only after that.
    const qint64 bootAndJoinMs =
        board.knobs.restartGoneAfterMs + board.knobs.restartMs + board.knobs.joinConnectsMs;
    clock.Advance(bootAndJoinMs);
    QCOMPARE(port->Write("\r", 1), qint64(0)); // the port open across the restart is lost
    auto backPort = board.OpenPort();
    Terminal back(backPort.get(), clock);
    // The boot loader started the timer after the join; its address line comes after the start-up delay.
    QVERIFY(board.TimerRunning());
    QVERIFY(back.Collect(board.knobs.timerStartupMs).contains("Timer running at http://192.168.1.50/\r\n"));
    // The timer holds the console, so it has to be stopped before OPTION LIST is read as a
    // command.
    back.Type(QByteArray(1, CtrlC));
    back.Type("OPTION LIST\r");
    // The firmware's list has AUTORUN first, its value after two spaces.
    QVERIFY(back.Collect(500).contains("\n\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\n"
                                       "OPTION AUTORUN  1,NORESET\r\nOPTION COLOURCODE ON\r\n"));
    // A second restart shows that autorun is a lasting setting: the timer starts again although it
    // was stopped by hand.
    back.Type("CPU RESTART\r");
    clock.Advance(bootAndJoinMs);
    auto restartedPort = board.OpenPort();
    Terminal restarted(restartedPort.get(), clock);
    QVERIFY(restarted.Collect(board.knobs.timerStartupMs).contains("running at"));
    restarted.Type(QByteArray(1, CtrlC));
    restarted.Collect(100);
    QVERIFY(!board.TimerRunning());
    // The name is asked for in upper case and found as timer.bas, since the board's file names
    // ignore case.
    restarted.Type(R"(If Dir$("TIMER.BAS", FILE) <> "" Then Kill "timer.bas")"
                   "\r");
    restarted.Collect(100);
    QCOMPARE(board.files.count("timer.bas"), size_t(0));
}

void TestSimulatedBoard::webScan()
{
    VirtualClock clock;
    SimulatedBoard board(clock);
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type("WEB SCAN\r");
    // Up to the last millisecond before scanDelayMs only the heading is out; the networks come
    // together after it. The lone LF before "Performing" is part of the firmware's output.
    QCOMPARE(terminal.Collect(board.knobs.scanDelayMs - 1),
             QByteArray("WEB SCAN\r\n\nPerforming wifi scan\r\n"));
    const QString reply = QString::fromLatin1(terminal.Collect(100));
    QCOMPARE(reply,
             "ssid: HomeNet                          rssi:  -58 chan:   6 mac: a4:91:b1:20:0c:32 sec: 5\r\n"
             "ssid: Neighbour WiFi                   rssi:  -82 chan:   1 mac: 38:10:d5:7e:aa:02 sec: 4\r\n"
             "ssid: PicoLab                          rssi:  -45 chan:  11 mac: dc:a6:32:01:02:03 sec: 5\r\n" +
                 QString::fromLatin1(Prompt)); // the second HomeNet is not printed
    // A scan that cannot start gives its message at once, yet the prompt takes 500 ms. A reader
    // must not take the pause for the end of the answer.
    board.knobs.scanFails = true;
    terminal.Type("WEB SCAN\r");
    QCOMPARE(terminal.Collect(499), QByteArray("WEB SCAN\r\nFailed to start scan: -4\r\n"));
    QCOMPARE(terminal.Collect(1), Prompt);
}

// A board that has not joined: the first WEB SCAN gives up 500 ms after it started, listing nothing;
// the next one prints what the chip found for the abandoned scan before "Performing wifi scan". Names
// are padded to 32 bytes (a UTF-8 name has fewer characters), a 32-byte name not at all.
void TestSimulatedBoard::webScanWithoutJoining()
{
    VirtualClock clock;
    SimulatedBoard board(clock);
    // Three names for the three cases of padding: one with a letter of two bytes, an empty one and
    // one of exactly 32 bytes.
    board.knobs.networks = {{"Caf\xc3\xa9-5", -67, 11, "9c:53:22:0b:c4:15", 5},
                            {"", -71, 3, "3c:84:6a:51:07:2f", 5},
                            {"Long-SSID-with-exactly-32-bytes!", -74, 13, "00:1d:7e:9a:61:40", 5}};
    // The first scan is to come back empty, and what the chip finds for it is kept and put in
    // front of the next one.
    board.knobs.emptyScans = 1;
    board.knobs.abandonedResultsFirst = true;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type("WEB SCAN\r");
    QCOMPARE(terminal.Collect(499), QByteArray("WEB SCAN\r\n\nPerforming wifi scan\r\n"));
    QCOMPARE(terminal.Collect(1), Prompt);
    terminal.Type("WEB SCAN\r");
    // The networks here stand before "Performing wifi scan", so a parser that waits for this
    // heading would miss them. The prompt is not out yet, as the scan just started is still
    // running.
    QCOMPARE(
        terminal.Collect(499),
        QByteArray(
            "WEB SCAN\r\n"
            "ssid: Caf\xc3\xa9-5                          rssi:  -67 chan:  11 mac: 9c:53:22:0b:c4:15 sec: "
            "5\r\n"
            "ssid:                                  rssi:  -71 chan:   3 mac: 3c:84:6a:51:07:2f sec: 5\r\n"
            "ssid: Long-SSID-with-exactly-32-bytes! rssi:  -74 chan:  13 mac: 00:1d:7e:9a:61:40 sec: 5\r\n"
            "\nPerforming wifi scan\r\n"));
    // Then the scan it started lists its own way, and the prompt follows.
    const QByteArray own = terminal.Collect(board.knobs.scanDelayMs + 1);
    QVERIFY2(own.startsWith("ssid: Caf\xc3\xa9-5") && own.endsWith(Prompt), own.constData());

    // In bursts: each WEB SCAN after the empty ones brings the next network the abandoned scan found
    // and nothing of its own, until all came; then one lists its own scan.
    SimulatedBoard bursts(clock);
    bursts.knobs.networks = board.knobs.networks;
    bursts.knobs.emptyScans = 1;
    bursts.knobs.abandonedResultsFirst = true;
    bursts.knobs.scanBurst = 2;
    auto burstPort = bursts.OpenPort();
    Terminal burstTerminal(burstPort.get(), clock);
    QList<int> listed;
    for (int i = 0; i < 3; ++i) {
        burstTerminal.Type("WEB SCAN\r");
        const QByteArray reply = burstTerminal.Collect(501);
        QVERIFY2(reply.endsWith(Prompt), reply.constData());
        listed.append(int(reply.count("ssid:")));
    }
    // The empty scan lists 0, then the three networks come as 2 and 1. A list is complete only
    // when the results of several scans are put together.
    QCOMPARE(listed, (QList<int>{0, 2, 1}));
    burstTerminal.Type("WEB SCAN\r");
    const QByteArray whole = burstTerminal.Collect(bursts.knobs.scanDelayMs + 1);
    QCOMPARE(whole.count("ssid:"), 3);
    // The fourth scan has nothing left over to print, so its networks follow the heading in the
    // usual order.
    QVERIFY(whole.indexOf("Performing wifi scan") < whole.indexOf("ssid:"));
}

void TestSimulatedBoard::xmodemReceive_data()
{
    QTest::addColumn<bool>("crc");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("checksum into a file") << false << "f.bin";
    QTest::newRow("CRC-16 into a file") << true << "f.bin";
    QTest::newRow("checksum into program memory") << false << QString();
}

void TestSimulatedBoard::xmodemReceive()
{
    QFETCH(bool, crc);
    QFETCH(QString, fileName);
    VirtualClock clock;
    SimulatedBoard board(clock);
    board.knobs.xmodemMode = crc ? XmodemReceiver::Mode::Crc : XmodemReceiver::Mode::Checksum;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    const QByteArray command =
        fileName.isEmpty() ? "XMODEM RECEIVE" : "XMODEM RECEIVE \"" + fileName.toLatin1() + "\"";
    terminal.Type(command + "\r");
    // The first ask tells the sender which check to use: C asks for a CRC, NAK for the plain
    // checksum.
    const char ask = crc ? 'C' : XmodemReceiver::Nak;
    QCOMPARE(terminal.Collect(1499), command + "\r\n"); // the first ask waits for 1.5 s of quiet
    QCOMPARE(terminal.Collect(1), QByteArray(1, ask));
    QCOMPARE(terminal.Collect(1999), QByteArray());
    QCOMPARE(terminal.Collect(1), QByteArray(1, ask)); // asked again 2 s later

    // The first block is filled with 128 different values, among them 0x03 at position 37 and 0x18
    // at position 40. Inside a block, Ctrl-C and CAN have to be taken as data. The second is a
    // short text with 0x1A after it, as a sender pads its last block.
    QByteArray first(128, '\0'), second(128, '\x1a');
    for (int i = 0; i < 128; ++i)
        first[i] = char(i * 7);
    second.replace(0, 5, "tail\n");
    QByteArray damaged = Block(1, first, crc);
    // Flips one bit of the data, behind the 3 header bytes. The check value no longer fits, so the
    // block is answered with NAK and may be sent again under the same number.
    damaged[10] = char(damaged[10] ^ 1);
    terminal.Type(damaged);
    QCOMPARE(terminal.Collect(10), QByteArray(1, XmodemReceiver::Nak));
    terminal.Type(Block(1, first, crc));
    QCOMPARE(terminal.Collect(10), QByteArray(1, XmodemReceiver::Ack));
    terminal.Type(Block(1, first, crc)); // our ACK was lost on the way: a repeat is acknowledged, kept once
    QCOMPARE(terminal.Collect(10), QByteArray(1, XmodemReceiver::Ack));
    terminal.Type(Block(2, second, crc));
    QCOMPARE(terminal.Collect(10), QByteArray(1, XmodemReceiver::Ack));
    terminal.Type(QByteArray(1, XmodemReceiver::Eot));
    // The EOT is answered after 1.5 s of quiet, so this wait takes in the ACK and what the console
    // prints after it.
    const QByteArray end = terminal.Collect(1500);
    if (!fileName.isEmpty()) {
        QCOMPARE(end, QByteArray(1, XmodemReceiver::Ack) + Colours + Prompt);
        QCOMPARE(board.files[fileName], first + second); // a file keeps every byte, padding included
    } else {
        // Program memory keeps neither the padding nor zeros, and the firmware says what it saved.
        QVERIFY2(end.startsWith("\x06Saved ") && end.endsWith(" bytes\r\n" + Colours + Prompt),
                 end.constData());
        // Position 0 of the first block is a zero byte and most of the second is 0x1A, so both
        // kinds of dropped byte occur.
        QCOMPARE(board.programMemory, QByteArray(first + second).replace('\0', "").replace('\x1a', ""));
    }
    // The refused block and the repeated one belong to the same transfer and do not raise the
    // count.
    QCOMPARE(board.TransferCount(), 1);
}

void TestSimulatedBoard::xmodemEotWaitsForQuietLine()
{
    VirtualClock clock;
    SimulatedBoard board(clock);
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type("XMODEM RECEIVE \"a\"\r");
    terminal.Collect(1500);
    terminal.Type(Block(1, QByteArray(128, 'a'), false));
    QCOMPARE(terminal.Collect(10), QByteArray(1, XmodemReceiver::Ack));
    // A single EOT gets no answer within the first second. A sender that repeats it too soon
    // pushes the ACK further away.
    terminal.Type(QByteArray(1, XmodemReceiver::Eot));
    QCOMPARE(terminal.Collect(1000), QByteArray());
    terminal.Type(QByteArray(1, XmodemReceiver::Eot)); // a second EOT 1 s later starts the 1.5 s again
    QCOMPARE(terminal.Collect(1499), QByteArray());
    QCOMPARE(terminal.Collect(1), QByteArray(1, XmodemReceiver::Ack) + Colours + Prompt);
    QCOMPARE(board.files["a"], QByteArray(128, 'a'));
}

void TestSimulatedBoard::xmodemFaults()
{
    VirtualClock clock;
    SimulatedBoard board(clock);
    // Block 1 is refused twice although it is correct, block 2 gets no answer once, and the
    // transfer is cancelled after block 3. The keys are block numbers, and the values say how
    // often.
    board.knobs.xmodem.nakBlocks[1] = 2;
    board.knobs.xmodem.silentBlocks[2] = 1;
    board.knobs.xmodem.cancelAfterBlock = 3;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type("XMODEM RECEIVE \"a\"\r");
    terminal.Collect(1500);
    const QByteArray nak(1, XmodemReceiver::Nak), ack(1, XmodemReceiver::Ack);
    for (const QByteArray &expected : {nak, nak, ack}) {
        terminal.Type(Block(1, QByteArray(128, '1'), false));
        QCOMPARE(terminal.Collect(10), expected);
    }
    terminal.Type(Block(2, QByteArray(128, '2'), false));
    // The board stays silent for 5 s and does not ask again, so it is the sender that has to time
    // out and repeat the block.
    QCOMPARE(terminal.Collect(5000), QByteArray());
    terminal.Type(Block(2, QByteArray(128, '2'), false));
    QCOMPARE(terminal.Collect(10), ack);
    terminal.Type(Block(3, QByteArray(128, '3'), false));
    // The cancel shows as at least two CAN bytes, the number XMODEM needs to tell it from a stray
    // byte on the line.
    QVERIFY(terminal.Collect(100).startsWith(QByteArray(2, XmodemReceiver::Can)));
    // The firmware writes each accepted block to the file as it comes: a cut transfer leaves them.
    QCOMPARE(board.files.at("a"), QByteArray(128, '1') + QByteArray(128, '2') + QByteArray(128, '3'));

    // With this knob the command fails before any transfer starts: an error comes in place of the
    // first ask.
    board.knobs.xmodemStartError = "Cannot open file";
    terminal.Type("XMODEM RECEIVE \"b\"\r");
    QVERIFY(terminal.Collect(100).contains("Error : Cannot open file\r\n"));
}

// Starts a receive into "a" and reads up to its first ask.
static void StartReceive(Terminal &terminal)
{
    // Leaves the clock at the very moment of the first NAK, which is also the sign for checksum
    // mode. The blocks sent afterwards therefore have to be built with crc set to false.
    terminal.Type("XMODEM RECEIVE \"a\"\r");
    QCOMPARE(terminal.Collect(1500), QByteArray("XMODEM RECEIVE \"a\"\r\n\x15"));
}

void TestSimulatedBoard::xmodemAsksAfterQuietAndGivesUp()
{
    VirtualClock clock;
    SimulatedBoard board(clock);
    board.knobs.ansiBeforePrompt = false;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type("XMODEM RECEIVE \"a\"\r");
    QCOMPARE(terminal.Collect(1000), QByteArray("XMODEM RECEIVE \"a\"\r\n"));
    terminal.Type("\x03\x03"); // the firmware flushes its input first: Ctrl-C is data, the wait starts anew
    QCOMPARE(terminal.Collect(1499), QByteArray());
    QCOMPARE(terminal.Collect(1), QByteArray("\x15"));
    // One ask every 2 s, so 62 s bring 31 more after the first.
    const QByteArray asks = terminal.Collect(31 * 2000);
    QCOMPARE(asks, QByteArray(31, '\x15')); // 32 asks in all
    // The last ask has its 2 s of waiting too, so the receiver is still at work at this point and
    // gives up within the next wait.
    QVERIFY(!board.AtPrompt());
    // The receiver's bytes do not move the firmware's column: the error follows on the same line.
    QVERIFY(terminal.Collect(2000).startsWith(QByteArray(3, '\x18') + "Error : Remote did not respond\r\n"));
    QVERIFY(board.AtPrompt());
}

void TestSimulatedBoard::xmodemNeverGivesUpOnceBlocksFlow()
{
    VirtualClock clock;
    SimulatedBoard board(clock);
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    StartReceive(terminal);
    terminal.Type(Block(1, QByteArray(128, '1'), false));
    QCOMPARE(terminal.Collect(10), QByteArray("\x06"));
    QByteArray bad = Block(2, QByteArray(128, '2'), false);
    // Changes one data byte and leaves the checksum, so the block is refused for its content and
    // its number stays the expected one.
    bad[20] = 'x';
    // 40 refusals are more than the 32 asks after which a receiver without a first block gives up.
    // That limit no longer applies here.
    for (int i = 0; i < 40; ++i) { // a bad block is refused as often as it comes
        terminal.Type(bad);
        QCOMPARE(terminal.Collect(10), QByteArray("\x15"));
    }
    terminal.Type(QByteArray(3, '\x03'));             // Ctrl-C between blocks is line noise, not a break
    QCOMPARE(terminal.Collect(300000), QByteArray()); // five minutes of silence: still waiting
    // After all the refusals, noise and silence the receiver still expects block 2 and takes it as
    // if nothing had happened.
    terminal.Type(Block(2, QByteArray(128, '2'), false));
    QCOMPARE(terminal.Collect(10), QByteArray("\x06"));
    terminal.Type("\x04");
    QCOMPARE(terminal.Collect(1500).left(1), QByteArray("\x06"));
    QCOMPARE(board.files["a"], QByteArray(128, '1') + QByteArray(128, '2'));
}

// In each row the bytes are sent right after block 1 was accepted. The second column says whether
// they end the transfer.
void TestSimulatedBoard::xmodemCancelAndRepeats_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("ends");
    const QByteArray repeat = Block(1, QByteArray(128, '1'), false);
    QTest::newRow("two CANs between blocks cancel") << QByteArray(2, '\x18') << true;
    // Two CANs already cancel, so the third must not reach the console's line and show up behind
    // the prompt.
    QTest::newRow("CAN CAN CAN, as a sender that gives up sends it") << QByteArray(3, '\x18') << true;
    QTest::newRow("one CAN alone does not") << QByteArray(1, '\x18') << false;
    // With the next row this marks the limit: 24 repeats are taken as lost ACKs, one more ends the
    // receive with an error.
    QTest::newRow("24 repeats of an accepted block are acknowledged") << repeat.repeated(24) << false;
    QTest::newRow("the 25th repeat ends the transfer") << repeat.repeated(25) << true;
}

void TestSimulatedBoard::xmodemCancelAndRepeats()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, ends);
    VirtualClock clock;
    SimulatedBoard board(clock);
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    StartReceive(terminal);
    terminal.Type(Block(1, QByteArray(128, '1'), false));
    QCOMPARE(terminal.Collect(10), QByteArray("\x06"));
    terminal.Type(sent);
    const QByteArray answer = terminal.Collect(1600); // a cancel is acknowledged after 1.5 s of quiet
    QCOMPARE(board.AtPrompt(), ends);
    QCOMPARE(answer.contains("Error"), ends);
    // Ended, the file keeps the one block the board acknowledged; still running, it is not there yet.
    QCOMPARE(board.files.count("a"), size_t(ends ? 1 : 0));
    if (ends)
        QCOMPARE(board.files.at("a"), QByteArray(128, '1'));
    // The exact answer is checked for the cancels alone; for the 25th repeat it is enough that an
    // error came.
    if (sent.startsWith('\x18') && ends)
        QCOMPARE(answer, "\x06"
                         "Error : Cancelled by remote\r\n" +
                             Colours + Prompt);
}

void TestSimulatedBoard::refusedBlockCountsOverTransfers()
{
    VirtualClock clock;
    SimulatedBoard board(clock);
    // The entry holds a file name, a block number and how many times the block is refused: block 2
    // of A, three times over all transfers.
    board.knobs.refusedBlocks = {{"A", 2, 3}}; // names compare as the board's file system does
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    StartReceive(terminal);
    terminal.Type(Block(1, QByteArray(128, '1'), false));
    QCOMPARE(terminal.Collect(10), QByteArray("\x06"));
    for (int i = 0; i < 2; ++i) {
        terminal.Type(Block(2, QByteArray(128, '2'), false));
        QCOMPARE(terminal.Collect(10), QByteArray("\x15"));
    }
    // Ends the first transfer after two of the three refusals. The console has to be back at its
    // prompt, or the next command would go into the transfer as data.
    terminal.Type(QByteArray(2, '\x18'));
    terminal.Collect(2000);
    QVERIFY(board.AtPrompt());
    StartReceive(terminal); // the second transfer has one refusal left
    terminal.Type(Block(1, QByteArray(128, '1'), false));
    QCOMPARE(terminal.Collect(10), QByteArray("\x06"));
    // The third refusal falls in the second transfer, and the same block is then accepted.
    for (const char *answer : {"\x15", "\x06"}) {
        terminal.Type(Block(2, QByteArray(128, '2'), false));
        QCOMPARE(terminal.Collect(10), QByteArray(answer));
    }
}

namespace {
// Sends a program into program memory by XMODEM (padded with 0x1A, as a sender does) and returns what
// the board printed after the EOT.
QByteArray ReceiveProgram(Terminal &terminal, const QByteArray &program)
{
    terminal.Type("XMODEM RECEIVE\r");
    terminal.Collect(1500);
    // Fills the last block up to 128 bytes: a program of 273 bytes needs 111 more and makes 3
    // blocks. The outer % 128 keeps a program that already ends on a block boundary from getting a
    // whole block of padding.
    const QByteArray padded = program + QByteArray((128 - program.size() % 128) % 128, '\x1a');
    for (int i = 0; i < padded.size() / 128; ++i) {
        // Block numbers have one byte and go from 255 to 0. The limit test sends more than 600
        // blocks and passes that point twice.
        terminal.Type(Block((i + 1) & 0xFF, padded.mid(i * 128, 128), false));
        // The text cannot match a board's answer, so the caller's comparison fails and shows where
        // the sending stopped.
        if (terminal.Collect(10) != "\x06")
            return "block refused";
    }
    terminal.Type("\x04");
    // Long enough for the 1.5 s of quiet before the ACK and for the message that follows it.
    return terminal.Collect(1600);
}

// Program text of `characters` characters: lines of 98 x and CR LF.
QByteArray ProgramText(qint64 characters)
{
    // Makes one line more than needed and cuts to the exact length, so the last line may end
    // without its CR LF. For 84466 characters that is 844 whole lines and 66 x.
    return (QByteArray(98, 'x') + "\r\n").repeated(int(characters / 100 + 1)).left(int(characters));
}
} // namespace

void TestSimulatedBoard::programLoader_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("memory");
    // RUN puts this comment line with the file's path in front of the program. XMODEM does not, so
    // its rows expect the program alone.
    const QByteArray ack("\x06"), header("'#A:/prog.bas\r\n"), ended = Colours + Prompt;
    const QByteArray refused = "Error : Not enough memory\r\n" + ended;
    const QByteArray x254(254, 'x'), x253(253, 'x');
    // The two differ by a single x: one line has 254 characters, the other 255. The short first
    // line shows how far a refused load got.
    const QByteArray fits = "Print 1\r\n" + x254 + "\r\n", tooLong = "Print 1\r\n" + x254 + "x\r\n";
    const QByteArray dropped = "Print 1\r\n" + x254 + "\x1a\x1a\xff\r\n",
                     tab = "Print 1\r\n\t" + x253 + "\r\n";

    QTest::newRow("RUN: a line of 254 characters loads") << "RUN" << fits << QByteArray() << header + fits;
    // The lines before the long one stay in memory, behind the name line. A refused RUN therefore
    // has already replaced the old program.
    QTest::newRow("RUN: 255 characters are Not enough memory, never Line too long")
        << "RUN" << tooLong << refused << header + "Print 1\r\n";
    QTest::newRow("RUN: 0x1A and bytes above 0x7E are no characters of the line")
        << "RUN" << dropped << QByteArray() << header + fits;
    // The TAB and 253 x make 254 characters and fit. The same program is too long by XMODEM, where
    // the TAB becomes two.
    QTest::newRow("RUN: a TAB is one space")
        << "RUN" << tab << QByteArray() << header + "Print 1\r\n " + x253 + "\r\n";
    QTest::newRow("XMODEM: a line of 254 characters loads")
        << "XMODEM" << fits << ack + "Saved 273 bytes\r\n" + ended << fits;
    QTest::newRow("XMODEM: 255 characters are Not enough memory after the ACK, on its line")
        << "XMODEM" << tooLong << ack + refused << QByteArray("Print 1\r\n");
    // The explicit length of 5 is needed because the literal holds a zero byte. 0xFF stays in the
    // stored text but does not add to the line's 254 characters.
    QTest::newRow("XMODEM: the padding and zeros are dropped, other bytes kept but not counted")
        << "XMODEM"
        << "Print 1\r\n" + x254 + QByteArray("\x1a\0\xff\r\n", 5) << ack + "Saved 273 bytes\r\n" + ended
        << "Print 1\r\n" + x254 + "\xff\r\n";
    // The TAB stands in the first column and takes two, so 2 + 253 = 255 goes over the limit.
    QTest::newRow("XMODEM: a TAB goes to the next even column, two here")
        << "XMODEM" << tab << ack + refused << QByteArray("Print 1\r\n");
    QTest::newRow("XMODEM: the firmware's own figure for a program of three lines")
        << "XMODEM"
        << "' first\r\n'" + x253 + "\r\nprint 2\r\n"
        << ack + "Saved 284 bytes\r\n" + ended << "' first\r\n'" + x253 + "\r\nprint 2\r\n";
    // In the boot rows the memory column is empty and is not compared; what counts is the output
    // and whether the timer runs.
    QTest::newRow("boot: the timer loads after the join") << "boot" << fits << QByteArray() << QByteArray();
    QTest::newRow("boot: a line of 255 characters stops it") << "boot" << tooLong << refused << QByteArray();
}

// The firmware's two ways into program memory, and the boot loader's RUN at start-up.
void TestSimulatedBoard::programLoader()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, memory);
    VirtualClock clock;
    SimulatedBoard board(clock, SimulatedBoard::Preset::Configured);
    // An earlier program has to be in memory, to show that a load replaces it even when it fails
    // part of the way.
    board.programMemory = "' the program before\r\n";
    board.knobs.screenWidth = 0;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    if (how == "RUN") {
        board.files["prog.bas"] = program;
        terminal.Type("RUN \"prog\"\r"); // without an extension: .bas
        QCOMPARE(terminal.Collect(100), "RUN \"prog\"\r\n" + output);
        // A program that loaded runs and prints nothing, so an empty output and a running program
        // go together.
        QCOMPARE(board.ProgramRunning(), output.isEmpty());
        QCOMPARE(board.programMemory, memory);
        return;
    }
    if (how == "XMODEM") {
        QCOMPARE(ReceiveProgram(terminal, program), output);
        QCOMPARE(board.programMemory, memory);
        return;
    }
    board.files["timer.bas"] = program;
    // Slot 1 with the boot loader and the autorun option are both needed for a start without a
    // user; the loader then runs the timer's file.
    board.flashSlots[0] = "' boot loader\r\nRun \"timer.bas\"\r\n";
    board.options.autorun = "1,NORESET";
    terminal.Type("CPU RESTART\r");
    clock.Advance(board.knobs.restartGoneAfterMs + board.knobs.restartMs);
    port = board.OpenPort();
    Terminal back(port.get(), clock);
    // The joining line was printed before, and the wait ends as the join does. The address, the
    // loader's line and a possible error come out in that last millisecond.
    const QByteArray boot = back.Collect(board.knobs.joinConnectsMs);
    QVERIFY2(boot.startsWith("Connected 192.168.1.50\r\nBoot loader: starting timer.bas\r\n"),
             boot.constData());
    QCOMPARE(board.TimerRunning(), output.isEmpty());
    // For the row that loads, output is empty and this holds for any text; the line before it is
    // the real check there.
    QCOMPARE(boot.endsWith(output), true);
}

void TestSimulatedBoard::runBufferLimit_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loads");
    // The buffer holds 84480 bytes, its first line "'#A:/big.bas\r\n" (14) included.
    const QByteArray full = ProgramText(84480 - 14);
    QTest::newRow("the last character fills the buffer: it loads") << full << true;
    QTest::newRow("one character more: Not enough memory") << full + "x" << false;
    // 0x1A would not be stored, but the buffer is full while the file has a byte left, and that is
    // enough for a refusal. In the next row the same bytes lie in the middle, where they cost
    // nothing.
    QTest::newRow("a full buffer with a byte left in the file, even one dropped") << full + "\x1a" << false;
    QTest::newRow("padding, zeros and bytes above 0x7E take no room")
        << full.left(1000) + QByteArray(3000, '\x1a') + QByteArray(100, '\0') + QByteArray(100, '\x80') +
               full.mid(1000)
        << true;
    // The loader looks at the lower seven bits: 0xF8 becomes 0x78, an x, and counts. 0x80 becomes
    // 0 and 0xFF becomes 0x7F, which is why these are dropped in other rows.
    QTest::newRow("characters with the top bit set count as their lower seven bits")
        << full.left(full.size() - 1) + "\xf8" << true;
    QTest::newRow("the top bit does not hide a character over the limit") << full + "\xf8" << false;
}

void TestSimulatedBoard::runBufferLimit()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, loads);
    VirtualClock clock;
    SimulatedBoard board(clock);
    // The sizes in the table are built on this figure. If the default changed, this line would say
    // so before the rows fail for no clear reason.
    QCOMPARE(board.knobs.runBufferBytes, qint64(84480)); // the firmware's figure
    board.files["big.bas"] = file;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type("RUN \"big.bas\"\r");
    const QByteArray reply = terminal.Collect(100);
    // A program that loads prints nothing and gives no prompt, since it keeps running.
    QCOMPARE(reply, "RUN \"big.bas\"\r\n" +
                        (loads ? QByteArray() : "Error : Not enough memory\r\n" + Colours + Prompt));
    QCOMPARE(board.ProgramRunning(), loads);
}

// Every byte received counts against the 87040 bytes of the buffer, padding included.
void TestSimulatedBoard::xmodemProgramLimit_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("loads");
    // 679 * 128 = 86912 is below 87040, while 680 * 128 is exactly 87040 and is refused. RUN
    // differs here, as it accepts a buffer filled to the last byte.
    QTest::newRow("679 blocks fit") << 679 << true;
    QTest::newRow("680 blocks fill the buffer: Not enough memory at the end") << 680 << false;
}

void TestSimulatedBoard::xmodemProgramLimit()
{
    QFETCH(int, blocks);
    QFETCH(bool, loads);
    VirtualClock clock;
    SimulatedBoard board(clock);
    board.programMemory = "' the program before\r\n";
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    // Each repeat is one line of 128 bytes, so a line is a block and no padding is added.
    const QByteArray output = ReceiveProgram(terminal, (QByteArray(126, 'x') + "\r\n").repeated(blocks));
    QCOMPARE(output.startsWith("\x06Saved "), loads);
    QCOMPARE(output.startsWith("\x06"
                               "Error : Not enough memory\r\n"),
             !loads);
    // 22 is the length of the program put in memory above. When the whole transfer is too big the
    // old program stays, unlike after a line that is too long.
    QCOMPARE(board.programMemory.size(), loads ? 128 * blocks : 22);
}

// Names the one fault a row switches on. It goes through the table as an int, and the test sets
// the knob that belongs to it.
enum Fault { NoPrompt, Silent, ReplyNoise, SlowReply, KeepAlive, Chatter, IgnoresCtrlC, CustomReply };

void TestSimulatedBoard::faults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<qint64>("waitMs");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no prompt: echo and line end only")
        << int(NoPrompt) << QByteArray("\r") << qint64(1500) << QByteArray("\r\n");
    QTest::newRow("silent: not even the echo")
        << int(Silent) << QByteArray("FILES\r") << qint64(3000) << QByteArray();
    // The length is given because the noise starts with a zero byte, at which a plain literal
    // would end. The noise comes after the echo and before the prompt.
    QTest::newRow("zero and high bytes before the reply")
        << int(ReplyNoise) << QByteArray("NEW\r") << qint64(100)
        << QByteArray("NEW\r\n" + QByteArray("\0\xff\x80", 3) + Prompt);
    // The bytes are due at 10, 20, 30 ms and so on, so 21 ms bring just the CR and LF; the prompt
    // is still on its way.
    QTest::newRow("slow replies: 10 ms a byte, half of it after 21 ms")
        << int(SlowReply) << QByteArray("\r") << qint64(21) << QByteArray("\r\n");
    // The space is due at the very end of the 30 s and is still collected. It follows the prompt
    // directly, so the prompt is no longer the last thing received.
    QTest::newRow("keep-alive byte after 30 s of quiet")
        << int(KeepAlive) << QByteArray("\r") << qint64(30000) << QByteArray("\r\n" + Prompt + " ");
    QTest::newRow("chatter whatever the console does") << int(Chatter) << QByteArray("\r") << qint64(2000)
                                                       << QByteArray("\r\n" + Prompt + "tick\r\ntick\r\n");
    // Three Ctrl-C and a CR bring no output at all, and the program is still running afterwards.
    QTest::newRow("program that Ctrl-C does not stop")
        << int(IgnoresCtrlC) << QByteArray("\x03\x03\x03\r") << qint64(3000) << QByteArray();
    QTest::newRow("custom reply for one command")
        << int(CustomReply) << QByteArray("OPTION LIST\r") << qint64(100)
        << QByteArray("OPTION LIST\r\nmmbasic\r\n" + Prompt);
}

void TestSimulatedBoard::faults()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, typed);
    QFETCH(qint64, waitMs);
    QFETCH(QByteArray, expected);
    VirtualClock clock;
    // Ctrl-C can only be ignored by a running program, so this one row needs the preset that has
    // one.
    SimulatedBoard board(clock, fault == IgnoresCtrlC ? SimulatedBoard::Preset::Running
                                                      : SimulatedBoard::Preset::New);
    SimulatedBoard::Knobs &knobs = board.knobs;
    // Every knob is set in each row, either to its fault or to the value that switches it off, so
    // a row has one fault and no more.
    knobs.noPrompt = fault == NoPrompt;
    knobs.silent = fault == Silent;
    knobs.replyNoise = fault == ReplyNoise ? QByteArray("\0\xff\x80", 3) : QByteArray();
    knobs.perByteDelayMs = fault == SlowReply ? 10 : 0;
    knobs.keepAliveMs = fault == KeepAlive ? 30000 : 0;
    knobs.chatterIntervalMs = fault == Chatter ? 1000 : 0;
    knobs.ignoresCtrlC = fault == IgnoresCtrlC;
    if (fault == CustomReply)
        knobs.customReply = [](const QString &line) -> std::optional<QByteArray> {
            if (line == "OPTION LIST")
                return QByteArray("mmbasic\r\n");
            return std::nullopt;
        };
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type(typed);
    QCOMPARE(terminal.Collect(waitMs), expected);
    QCOMPARE(board.ProgramRunning(), fault == IgnoresCtrlC);
}

void TestSimulatedBoard::outputWhileClosedIsDropped()
{
    VirtualClock clock;
    SimulatedBoard board(clock);
    // At 100 ms a byte the listing is nowhere near finished when the port is closed at the end of
    // the block below.
    board.knobs.perByteDelayMs = 100;
    {
        auto port = board.OpenPort();
        Terminal(port.get(), clock).Type("FILES\r"); // closed before the slow reply is out
    }
    clock.Advance(60000);
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    // The rest of the listing would have come out during that minute. It must not be kept and
    // handed to the next one who opens the port.
    QCOMPARE(terminal.Collect(1000), QByteArray());
    terminal.Type("\r");
    // CR LF and the prompt are 9 bytes, so they need 900 ms of the second at this speed.
    QCOMPARE(terminal.Collect(1000), "\r\n" + Prompt);
    QCOMPARE(board.Opens().size(), size_t(2));
    // Written() joins the input of both openings, without a mark between them.
    QCOMPARE(board.Written(), QByteArray("FILES\r\r"));
}

void TestSimulatedBoard::ansiPresetPutsSequencesBeforeEveryPrompt()
{
    VirtualClock clock;
    SimulatedBoard board(clock, SimulatedBoard::Preset::Ansi);
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type("\r");
    // With this preset even a prompt that follows no error has the colours in front, and after
    // them a sequence that sets the window title. A prompt must be found behind both.
    QCOMPARE(terminal.Collect(100), "\r\n" + Colours + "\x1b]0;PicoMite\x07" + Prompt);
}

// Says which knob a row turns for the join; NoKnob leaves the default, in which DHCP answers.
enum JoinKnob { NoKnob, SlowJoin, NoDhcp };

void TestSimulatedBoard::bootJoin_data()
{
    QTest::addColumn<QByteArray>("items"); // OPTION WIFI's; empty: a board without Wi-Fi settings
    QTest::addColumn<int>("knob");
    QTest::addColumn<QByteArray>("connecting");
    QTest::addColumn<qint64>("joinMs");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("address");
    // Four numbers, each two characters wide with a space between. The first pair starts at 0 and
    // the second at 6, which is how the test cuts them out.
    QTest::addColumn<QByteArray>("statuses"); // TCPIP, WIFI at the prompt, then a minute later
    const QByteArray picoName = "PICOE6614104032 connecting to WiFi...\r\n";
    const QByteArray failed = "failed to connect.\r\n";
    QTest::newRow("no Wi-Fi settings: no join, the prompt at once")
        << QByteArray() << int(NoKnob) << QByteArray() << qint64(0) << QByteArray() << QByteArray("0.0.0.0")
        << QByteArray(" 0  0  0  0");
    QTest::newRow("the right password: DHCP's address 1.5 s after connecting")
        << QByteArray(R"("HomeNet", "garden-2024")") << int(NoKnob) << picoName << qint64(1500)
        << QByteArray("Connected 192.168.1.50\r\n") << QByteArray("192.168.1.50")
        << QByteArray(" 3  1  3  1");
    // The name sent with the command also replaces PICO and the id in the connecting line.
    QTest::newRow("a static address: no DHCP, connected 1.36 s after")
        << QByteArray(R"("HomeNet", "garden-2024", "timer", "192.168.1.20", "255.255.255.0", "192.168.1.1")")
        << int(NoKnob) << QByteArray("timer connecting to WiFi...\r\n") << qint64(1360)
        << QByteArray("Connected 192.168.1.20\r\n") << QByteArray("192.168.1.20")
        << QByteArray(" 3  1  3  1");
    // The server name is sent as an empty text, so the connecting line starts with a space.
    QTest::newRow("a slow join of 12 s still ends joined")
        << QByteArray(R"("PicoLab", "lab-pass-77", "")") << int(SlowJoin)
        << QByteArray(" connecting to WiFi...\r\n") << qint64(12000)
        << QByteArray("Connected 192.168.1.50\r\n") << QByteArray("192.168.1.50")
        << QByteArray(" 3  1  3  1");
    QTest::newRow("a password the network refuses: failed after 4.35 s")
        << QByteArray(R"("HomeNet", "garden-2025")") << int(NoKnob) << picoName << qint64(4350) << failed
        << QByteArray("0.0.0.0") << QByteArray("-3 -3 -3 -3");
    // Right after the failure the states are 1 and -1, a minute later both are -2. Code that reads
    // them once may see either.
    QTest::newRow("an SSID not in reach: the firmware's 30 s, then no network")
        << QByteArray(R"("Nowhere", "whatever1")") << int(NoKnob) << picoName << qint64(30000) << failed
        << QByteArray("0.0.0.0") << QByteArray(" 1 -1 -2 -2");
    QTest::newRow("a password for an open network: pruned, as not in reach")
        << QByteArray(R"("OpenCafe", "whatever1")") << int(NoKnob) << picoName << qint64(30000) << failed
        << QByteArray("0.0.0.0") << QByteArray(" 1 -1 -2 -2");
    QTest::newRow("no password for an open network joins it")
        << QByteArray(R"("OpenCafe", "")") << int(NoKnob) << picoName << qint64(1500)
        << QByteArray("Connected 192.168.1.50\r\n") << QByteArray("192.168.1.50")
        << QByteArray(" 3  1  3  1");
    // The states stay at 2 and -1 here, unlike for a network out of reach, so the two failures can
    // be told apart although both take 30 s.
    QTest::newRow("no DHCP server: joined without an address, failed after 30 s")
        << QByteArray(R"("HomeNet", "garden-2024")") << int(NoDhcp) << picoName << qint64(30000) << failed
        << QByteArray("0.0.0.0") << QByteArray(" 2 -1  2 -1");
}

// The boot with Wi-Fi settings, from the banner: the console reads nothing until the join ends, the
// result line and the prompt come together, and the board does not try again.
void TestSimulatedBoard::bootJoin()
{
    QFETCH(QByteArray, items);
    QFETCH(int, knob);
    QFETCH(QByteArray, connecting);
    QFETCH(qint64, joinMs);
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, statuses);
    VirtualClock clock;
    SimulatedBoard board(clock);
    // The banner waits for a second after the board is back, which leaves time to open the port
    // and see the boot from its first byte.
    board.knobs.bannerAfterMs = 1000;
    // Adds a network whose password is empty, that is, an open one, for the two OpenCafe rows.
    board.knobs.joinable["OpenCafe"] = "";
    board.knobs.joinConnectsMs = knob == SlowJoin ? 12000 : board.knobs.joinConnectsMs;
    board.knobs.dhcpAnswers = knob != NoDhcp;
    {
        auto port = board.OpenPort();
        Terminal(port.get(), clock).Type(items.isEmpty() ? "CPU RESTART\r" : "OPTION WIFI " + items + "\r");
    }
    clock.Advance(board.knobs.restartGoneAfterMs + board.knobs.restartMs);
    auto port = board.OpenPort();
    QVERIFY(port);
    Terminal terminal(port.get(), clock);
    const QByteArray banner = "\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\nCopyright 2011-2026 Geoff "
                              "Graham\r\nCopyright 2016-2026 Peter Mather\r\n\r\n";
    // The join begins with the banner, so the times of the table count from here. A board without
    // settings has nothing to join and shows its prompt at once.
    QCOMPARE(terminal.Collect(1000), banner + connecting + (joinMs == 0 ? Prompt : QByteArray()));
    // The console does not read while the board joins, so the line waits. Its echo and answer come
    // after the result line and the prompt.
    terminal.Type("? MM.INFO(IP ADDRESS)\r"); // typed during the join: read after it
    if (joinMs > 0) {
        QVERIFY(board.Joining());
        QCOMPARE(terminal.Collect(joinMs - 1), QByteArray());
    }
    // One millisecond finishes the join, and all that was held back comes out in it. This pins
    // joinMs exactly.
    QCOMPARE(terminal.Collect(1), result + (joinMs > 0 ? Prompt : QByteArray()) +
                                      "? MM.INFO(IP ADDRESS)\r\n" + address + "\r\n" + Prompt);
    QVERIFY(!board.Joining());
    auto ask = [&](const QByteArray &question) {
        terminal.Type("? MM.INFO(" + question + ")\r");
        // Removes the echo, which is the question and 13 characters around it: 10 for "?
        // MM.INFO(", one bracket, CR and LF. Then it drops the line end and the prompt, so two
        // characters such as " 3" or "-3" are left.
        return terminal.Collect(10).mid(question.size() + 13).chopped(2 + Prompt.size()).rightJustified(2);
    };
    QCOMPARE(ask("TCPIP STATUS") + " " + ask("WIFI STATUS"), statuses.left(5));
    // A minute of silence shows that a failed join is not tried again, and it gives the states
    // time to settle for the second reading.
    QCOMPARE(terminal.Collect(60000), QByteArray()); // no second attempt
    QCOMPARE(ask("TCPIP STATUS") + " " + ask("WIFI STATUS"), statuses.mid(6));
    // What pico-board-sim writes for tests that read its state.
    const QJsonObject state = QJsonDocument::fromJson(BoardStateJson(board)).object();
    // The JSON holds a plain number, so it is padded to two places before it is compared with the
    // text of the table.
    QCOMPARE(QByteArray::number(state.value("tcpipStatus").toInt()).rightJustified(2), statuses.mid(6, 2));
    QCOMPARE(state.value("ipAddress").toString(), QString(address));
}

// A static address is on the interface as the join starts, whatever comes of it; a DHCP address only
// once joined. lwIP prints the address as it read it.
void TestSimulatedBoard::staticAddressBeforeTheJoin_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QString>("during");
    QTest::addColumn<QString>("after");
    // The part of the command shared by the static rows: an empty server name, then address, mask
    // and gateway.
    const QByteArray fixed = R"(, "", "192.168.1.20", "255.255.255.0", "192.168.1.1")";
    QTest::newRow("static, joined") << R"("HomeNet", "garden-2024")" + fixed << "192.168.1.20"
                                    << "192.168.1.20";
    // The address stays after a failed join, so an address that can be read does not prove that
    // the board is on the network.
    QTest::newRow("static, password refused") << R"("HomeNet", "wrong-pass")" + fixed << "192.168.1.20"
                                              << "192.168.1.20";
    QTest::newRow("static, not in reach") << R"("Nowhere", "wrong-pass")" + fixed << "192.168.1.20"
                                          << "192.168.1.20";
    // lwIP reads numbers with a leading zero as octal: 001 is 1, and 020 is 2 * 8 = 16.
    QTest::newRow("static, typed with leading zeros: 020 is octal to lwIP")
        << QByteArray(R"("HomeNet", "garden-2024", "", "192.168.001.020", "255.255.255.0", "192.168.1.1")")
        << "192.168.1.16"
        << "192.168.1.16";
    QTest::newRow("DHCP, joined") << QByteArray(R"("HomeNet", "garden-2024")") << "0.0.0.0"
                                  << "192.168.1.50";
    QTest::newRow("DHCP, password refused") << QByteArray(R"("HomeNet", "wrong-pass")") << "0.0.0.0"
                                            << "0.0.0.0";
}

void TestSimulatedBoard::staticAddressBeforeTheJoin()
{
    QFETCH(QByteArray, items);
    QFETCH(QString, during);
    QFETCH(QString, after);
    VirtualClock clock;
    SimulatedBoard board(clock);
    board.knobs.screenWidth = 0;
    auto port = board.OpenPort();
    Terminal(port.get(), clock).Type("OPTION WIFI " + items + "\r");
    // One millisecond past the restart the join has started and is far from its end, which is when
    // the address in the during column has to be there.
    clock.Advance(board.knobs.restartGoneAfterMs + board.knobs.restartMs + 1);
    // No port is read at this point, so the board is brought up to the clock by hand before its
    // state is looked at.
    board.Advance();
    QVERIFY(board.Joining());
    QCOMPARE(board.IpAddressText(), during);
    QCOMPARE(QJsonDocument::fromJson(BoardStateJson(board)).object().value("ipAddress").toString(), during);
    // The longest a join can take, so it is over in every row, joined or failed.
    clock.Advance(board.knobs.connectTimeoutMs);
    board.Advance();
    QVERIFY(!board.Joining());
    port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    terminal.Type("PRINT MM.INFO(IP ADDRESS)\r");
    QCOMPARE(terminal.Collect(10), "PRINT MM.INFO(IP ADDRESS)\r\n" + after.toLatin1() + "\r\n" + Prompt);
}

// Current answers all three questions, NoIpInfo none of them, and NoStatusInfo the address alone.
enum InfoFirmware { Current, NoIpInfo, NoStatusInfo };

void TestSimulatedBoard::wifiInfo_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("answer");
    // An unknown question gives an error and then the colours; the test adds the prompt, as it
    // does after an answer.
    const QByteArray refused = "Error : Invalid syntax\r\n" + Colours;
    QTest::newRow("no settings: no address")
        << int(Current) << QByteArray("IP ADDRESS") << QByteArray("0.0.0.0\r\n");
    QTest::newRow("no settings: TCPIP STATUS 0, with the leading space of a number")
        << int(Current) << QByteArray("TCPIP STATUS") << QByteArray(" 0\r\n");
    // Asked in lower case, which the board has to understand as well.
    QTest::newRow("no settings: WIFI STATUS 0")
        << int(Current) << QByteArray("wifi status") << QByteArray(" 0\r\n");
    for (const char *question : {"IP ADDRESS", "TCPIP STATUS", "WIFI STATUS"})
        QTest::newRow(qPrintable(QString("older firmware knows no ") + question))
            << int(NoIpInfo) << QByteArray(question) << refused;
    QTest::newRow("firmware without link states still has the address")
        << int(NoStatusInfo) << QByteArray("IP ADDRESS") << QByteArray("0.0.0.0\r\n");
    QTest::newRow("firmware without link states: TCPIP STATUS is an error")
        << int(NoStatusInfo) << QByteArray("TCPIP STATUS") << refused;
    QTest::newRow("firmware without link states: WIFI STATUS is an error")
        << int(NoStatusInfo) << QByteArray("WIFI STATUS") << refused;
}

void TestSimulatedBoard::wifiInfo()
{
    QFETCH(int, firmware);
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, answer);
    VirtualClock clock;
    SimulatedBoard board(clock);
    board.knobs.noIpAddressInfo = firmware == NoIpInfo;
    board.knobs.noLinkStatusInfo = firmware == NoStatusInfo;
    auto port = board.OpenPort();
    Terminal terminal(port.get(), clock);
    const QByteArray command = "PRINT MM.INFO(" + question + ")";
    terminal.Type(command + "\r");
    QCOMPARE(terminal.Collect(10), command + "\r\n" + answer + Prompt);
}

void TestSimulatedBoard::savedStateComesBack()
{
    // Puts a value into each part that should survive saving: options, the files of the preset and
    // a flash slot. The comma in the SSID and the space in the password check that such characters
    // come back whole.
    VirtualClock clock;
    SimulatedBoard saved(clock, SimulatedBoard::Preset::Files);
    saved.options.wifi = SimulatedBoard::WifiSettings{"My, Net", "pass word", "", "", "", "", "", 2};
    saved.options.wifi->country = "GB";
    saved.options.wifi->emptyServerName = true;
    saved.options.autorun = "1,NORESET";
    saved.flashSlots[0] = "' boot loader\r\n";
    const QByteArray json = BoardStateJson(saved);

    SimulatedBoard loaded(clock);
    QString error;
    QVERIFY2(LoadBoardState(loaded, json, error), qPrintable(error));
    // Comparing the printed texts covers many options at once. The password appears there as stars
    // and the slots not at all, so these are compared one by one below.
    QCOMPARE(loaded.OptionListText(), saved.OptionListText());
    QCOMPARE(loaded.FilesText(), saved.FilesText());
    QCOMPARE(loaded.files, saved.files);
    QCOMPARE(loaded.options.wifi->password, QString("pass word"));
    QCOMPARE(loaded.flashSlots[0], saved.flashSlots[0]);

    // A file that is not a saved board leaves the board as it was.
    SimulatedBoard untouched(clock, SimulatedBoard::Preset::Configured);
    // The first text is JSON that breaks off, the second is complete but has a file content that
    // cannot be read. The second must be refused before a part of it is taken over.
    QVERIFY(!LoadBoardState(untouched, "{\"files\": 3", error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!LoadBoardState(untouched, "{\"board\": {\"files\": {\"a\": \"%%\"}}}", error));
    // The board still has the SSID and the one file of its preset, so a failed load has changed
    // neither.
    QCOMPARE(untouched.options.wifi->ssid, QString("HomeNet"));
    QCOMPARE(untouched.files.size(), size_t(1));
}

QTEST_GUILESS_MAIN(TestSimulatedBoard)
#include "tst_simulated_board.moc"
