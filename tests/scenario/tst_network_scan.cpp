#include "foundation/console_name.h"
#include "foundation/tool_context.h"
#include "support/operation_fixture.h"
#include "support/tool_fixture.h"
#include "wifi/network_scan.h"
#include "wifi/settings_problem_text.h"
#include "wifi/settings_validation.h"
#include "window_logic/window_form.h"
#include "window_logic/window_handlers.h"

#include <QtTest>

namespace {

const QString Password = "s3cret-pw";
const QString AskingLine = "Asking the Pico to scan for Wi-Fi networks on COM3 ...";
const QString AskingOnCom5 = "Asking the Pico to scan for Wi-Fi networks on COM5 ...";
const QString NothingLine = "No networks found. Reply from the Pico:";

// The networks the simulated board at COM3 finds.
void SetUpBoard(SimulatedBoard &board)
{
    board.knobs.networks = {
        {"Alpha", -50, 1, "28:87:ba:00:00:01", 7},
        {"Bravo", -50, 6, "28:87:ba:00:00:02", 7},
        {"Charlie", -40, 11, "28:87:ba:00:00:03", 0},
    };
}

// The scan on its own, on the simulated board at COM3, after a line the log already holds.
struct ScanBench : OperationFixture {
    ScanBench()
    {
        SetUpBoard(board);
        reporter.log = QStringList{"an earlier line"};
    }
    ScanResult Scan() { return ScanNetworks(console, "COM3"); }
    // The log after the earlier line.
    QStringList Log() const { return reporter.log.mid(1); }

    SimulatedBoard &board = boards.Add("COM3");
};

QStringList Names(const QVector<FoundNetwork> &networks)
{
    QStringList names;
    for (const FoundNetwork &network : networks)
        names << network.ssid;
    return names;
}

// The tool on a simulated board at COM3; the form as a user left it.
struct Bench : ToolFixture {
    Bench()
    {
        window.SetText(ControlId::ComboComPort, " com3 ");
        window.AddItem(ControlId::ComboSsid, "Earlier Net");
        window.SetText(ControlId::ComboSsid, "Typed Net");
        window.SetText(ControlId::FieldPassword, Password);
        window.AppendLogLine("an earlier line");
        SetUpBoard(board);
    }

    SimulatedBoard &board = boards.Add("COM3");
};

enum ScanCase { Lists, Fails, ListsNothing, NoBoard, NoPrompt, FailsWithAnsi };

// What the board prints after each WEB SCAN: bytes, each this many ms after the command.
using ScanScript = QList<QPair<qint64, QByteArray>>;

// The firmware's own bytes (MMBasic for the Pico W with a simulated Wi-Fi chip).
const QByteArray Echo = "WEB SCAN\r\n";
const QByteArray Performing = "\nPerforming wifi scan\r\n";
const QByteArray FirmwarePrompt = "> \x1b[?7h";
const QByteArray NeighbourLine =
    "ssid: Neighbour                        rssi:  -80 chan:   1 mac: a4:91:b1:3e:77:02 sec: 7\r\n";
const QByteArray HiddenLine =
    "ssid:                                  rssi:  -71 chan:   3 mac: 3c:84:6a:51:07:2f sec: 5\r\n";
const QByteArray HomeNetLine =
    "ssid: HomeNet                          rssi:  -48 chan:   6 mac: 3c:84:6a:51:07:2e sec: 5\r\n";
const QByteArray OpenCafeLine =
    "ssid: OpenCafe                         rssi:  -59 chan:   9 mac: f0:9f:c2:10:33:8b sec: 0\r\n";
const QByteArray CafeLine =
    "ssid: Caf\xc3\xa9-5                          rssi:  -67 chan:  11 mac: 9c:53:22:0b:c4:15 sec: 5\r\n";
const QByteArray LongNameLine =
    "ssid: Long-SSID-with-exactly-32-bytes! rssi:  -74 chan:  13 mac: 00:1d:7e:9a:61:40 sec: 5\r\n";

void CheckLeftAlone(const Bench &b, const QStringList &items)
{
    QCOMPARE(b.window.Text(ControlId::ComboSsid), QString("Typed Net"));
    QCOMPARE(b.window.Items(ControlId::ComboSsid), items);
    QVERIFY(b.window.IsEnabled(ControlId::ButtonScan));
    QVERIFY(b.window.IsEnabled(ControlId::ComboComPort));
    QVERIFY2(!b.board.IsHeld(), "the port must be closed when the scan ends");
    for (const QString &line : b.window.Log())
        QVERIFY(!line.contains(Password));
}

} // namespace

Q_DECLARE_METATYPE(ScanCase)
Q_DECLARE_METATYPE(ScanScript)
Q_DECLARE_METATYPE(ControlId)

class NetworkScanTest : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void scanShownInForm_data();
    void scanShownInForm();
    void noPortChosenAsksForOne();
    void networkNamesFromRealAccessPoints();
    void controlsInNamesShowAsTheirCodes_data();
    void controlsInNamesShowAsTheirCodes();
    void firmwareReplies_data();
    void firmwareReplies();
    void boardNotJoined_data();
    void boardNotJoined();
    void driverFailureIsToldOnceThePromptIsBack();
    void detectRightAfterAFailedScanFindsTheBoard();
    void programPromptTakesNoScan_data();
    void programPromptTakesNoScan();
    void runningProgramIsStoppedAndSaidSo();
};

void NetworkScanTest::scan_data()
{
    QTest::addColumn<ScanCase>("outcome");
    QTest::addColumn<QStringList>("log"); // after the line the log held before
    QTest::addColumn<QStringList>("networks");
    QTest::addColumn<qint64>("endTime");

    const QStringList listed{
        AskingLine, "3 network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:",
        "  Charlie   (-40 dBm)", "  Bravo   (-50 dBm)", "  Alpha   (-50 dBm)"};
    const QStringList found{"Charlie", "Bravo", "Alpha"};
    // Open and settle 500 ms and the prompt, taken 50 ms after it came; the board lists after 2500 ms,
    // and its prompt is taken 50 ms after it.
    QTest::newRow("networks listed strongest first") << Lists << listed << found << qint64(550 + 2550);
    // A board that fails the scan with an error line answers at once: its line ends the collection.
    const QStringList failed{AskingLine,
                             "The Pico could not scan for Wi-Fi networks: Error : WiFi scan failed"};
    QTest::newRow("an error text ends the collection and is told as a failure")
        << Fails << failed << QStringList{} << qint64(550 + 50);
    QTest::newRow("an error reply with ANSI sequences before the prompt shows no escape bytes")
        << FailsWithAnsi << failed << QStringList{} << qint64(550 + 50);
    // No network in reach: each WEB SCAN gives up 500 ms after it started, and its prompt ends the
    // try 50 ms later: twelve tries of 550 ms, only the last reply shown.
    QTest::newRow("a board that lists nothing is scanned twelve times, each ended at its prompt")
        << ListsNothing << QStringList{AskingLine, NothingLine, "WEB SCAN", "Performing wifi scan", "> "}
        << QStringList{} << qint64(550 + 12 * 550);
    QTest::newRow("no port opens within 5 s")
        << NoBoard
        << QStringList{AskingLine, "Could not open COM3. There is no such device: is the Pico plugged in?"}
        << QStringList{} << qint64(5500);
    // Two prompt tries, then the break-in: three Ctrl-C of 400 ms each and two tries again.
    QTest::newRow("no prompt, not even after Ctrl-C")
        << NoPrompt << QStringList{AskingLine, "No answer from COM3: no Pico prompt (>) came back."}
        << QStringList{} << qint64(500 + 3000 + 1200 + 3000);
}

void NetworkScanTest::scan()
{
    QFETCH(ScanCase, outcome);
    QFETCH(QStringList, log);
    QFETCH(QStringList, networks);
    QFETCH(qint64, endTime);
    ScanBench b;
    if (outcome == Fails || outcome == FailsWithAnsi)
        b.board.knobs.customReply = [](const QString &line) -> std::optional<QByteArray> {
            if (line == "WEB SCAN")
                return QByteArray("Error : WiFi scan failed\r\n");
            return std::nullopt;
        };
    b.board.knobs.ansiBeforeEveryPrompt = outcome == FailsWithAnsi;
    if (outcome == ListsNothing)
        b.board.knobs.networks.clear();
    if (outcome == NoBoard)
        b.boards.Remove("COM3");
    if (outcome == NoPrompt)
        b.board.knobs.noPrompt = true;

    const ScanResult result = b.Scan();

    // The log goes on from what it held.
    QCOMPARE(b.reporter.log.first(), QString("an earlier line"));
    QCOMPARE(b.Log(), log);
    QCOMPARE(b.clock.Now(), endTime);
    QCOMPARE(result.outcome, outcome == Lists ? Outcome::Done : Outcome::Failed);
    QCOMPARE(Names(result.networks), networks);
    QVERIFY2(!b.board.IsHeld(), "the port must be closed when the scan ends");
    if (outcome == Lists || outcome == Fails) {
        // No CR before the command and nothing in between: the whole answer is the list. A failure
        // is not tried again.
        QCOMPARE(b.board.Written(), QByteArray("\rWEB SCAN\r"));
        QCOMPARE(b.board.Commands(), QStringList{"WEB SCAN"});
    }
    if (outcome == ListsNothing)
        QCOMPARE(b.board.Written(), "\r" + QByteArray("WEB SCAN\r").repeated(12));
}

// Scan and the scan after a board was found: the port typed in the box, the networks into the SSID
// list under the name typed there, the focus on the list once it offers networks.
void NetworkScanTest::scanShownInForm_data()
{
    QTest::addColumn<bool>("lists");
    QTest::addColumn<bool>("afterFound"); // the scan after a board was found, below what was said of it
    QTest::addColumn<QStringList>("logStart");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<ControlId>("focus");
    const QStringList found{"Charlie", "Bravo", "Alpha"};
    QTest::newRow("Scan: a new log, the networks offered")
        << true << false << QStringList{AskingLine} << found << ControlId::ComboSsid;
    QTest::newRow("after a board was found: below the lines about it")
        << true << true << QStringList{"an earlier line", "", AskingLine} << found << ControlId::ComboSsid;
    QTest::newRow("a failed scan leaves the SSID list and the focus alone")
        << false << false << QStringList{AskingLine} << QStringList{"Earlier Net"} << ControlId::LabelComPort;
}

void NetworkScanTest::scanShownInForm()
{
    QFETCH(bool, lists);
    QFETCH(bool, afterFound);
    QFETCH(QStringList, logStart);
    QFETCH(QStringList, items);
    QFETCH(ControlId, focus);
    Bench b;
    b.board.knobs.scanFails = !lists;

    const Outcome outcome = afterFound ? ScanFoundIntoForm(b.ctx) : ScanIntoForm(b.ctx);

    QCOMPARE(outcome, lists ? Outcome::Done : Outcome::Failed);
    QCOMPARE(b.window.Log().mid(0, logStart.size()), logStart);
    CheckLeftAlone(b, items);
    QCOMPARE(b.window.Focus(), focus);
}

void NetworkScanTest::noPortChosenAsksForOne()
{
    Bench b;
    b.window.SetText(ControlId::ComboComPort, "   ");
    b.window.SetEnabled(ControlId::ButtonInstall, true);

    ScanIntoForm(b.ctx);

    QCOMPARE(b.window.Messages().size(), 1);
    QCOMPARE(b.window.Messages().first().title, QString("Pico W Wi-Fi Setup"));
    QCOMPARE(b.window.Messages().first().text, QString("Choose the COM port of the Pico first."));
    QCOMPARE(b.window.Messages().first().icon, MessageIcon::Warning);
    QCOMPARE(b.window.Messages().first().buttons, MessageButtons::Ok);
    QCOMPARE(b.window.Log(), QStringList{"an earlier line"});
    QVERIFY(b.boards.OpenAttempts().isEmpty());
    // No busy state: nothing was disabled or re-judged.
    QVERIFY(b.window.IsEnabled(ControlId::ButtonInstall));
}

// Names as access points broadcast them: UTF-8, and anything at all, "rror" included.
void NetworkScanTest::networkNamesFromRealAccessPoints()
{
    ScanBench b;
    b.board.knobs.networks = {{"MirrorNet", -70, 1, "28:87:ba:00:00:09", 7},
                              {"Caf\xc3\xa9", -60, 6, "28:87:ba:00:00:0a", 7},
                              {"Bad\xe9UTF8", -65, 6, "28:87:ba:00:00:0b", 7}};
    for (int i = 0; i < 20; ++i)
        b.board.knobs.networks.push_back(
            {"Street " + QByteArray::number(i), -80, 11, "28:87:ba:00:01:00", 7});
    // The list takes a few slices to arrive; a name holding "rror" must not end the collection.
    b.board.knobs.perByteDelayMs = 1;

    const ScanResult result = b.Scan();

    const QStringList log = b.Log();
    QCOMPARE(log.value(1),
             "23 network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:");
    QCOMPARE(log.value(2), QString::fromUtf8("  Caf\u00e9   (-60 dBm)"));
    // Not valid UTF-8: the byte shown as its code, and kept as it came, to be sent back as itself.
    QCOMPARE(log.value(3), "  Bad\\xE9UTF8   (-65 dBm)");
    QCOMPARE(NameBytes(result.networks.value(1).ssid), QByteArray("Bad\xe9UTF8"));
    QCOMPARE(log.value(4), "  MirrorNet   (-70 dBm)");
    QCOMPARE(result.networks.value(0).ssid, QString::fromUtf8("Caf\u00e9"));
}

// A name from the air with control characters in it: the log and the SSID list show each as its code,
// and the name picked from the list is read back as the name itself, which the form then refuses.
void NetworkScanTest::controlsInNamesShowAsTheirCodes_data()
{
    QTest::addColumn<QByteArray>("name"); // the bytes the access point broadcasts
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("picked"); // what the form reads back
    QTest::newRow("SO, which switches a terminal to its other character set")
        << QByteArray("Shift\x0eOut") << "Shift\\x0EOut"
        << "Shift\x0eOut";
    QTest::newRow("BEL, which rings") << QByteArray("Bell\x07Net") << "Bell\\x07Net"
                                      << "Bell\x07Net";
    QTest::newRow("ENQ, which a terminal answers") << QByteArray("Enq\x05Net") << "Enq\\x05Net"
                                                   << "Enq\x05Net";
    QTest::newRow("DEL") << QByteArray("Del\x7fNet") << "Del\\x7FNet"
                         << "Del\x7fNet";
    QTest::newRow("CSI (U+009B) in UTF-8, which starts an escape sequence on a terminal")
        << QByteArray("Csi\xc2\x9b"
                      "2JNet")
        << "Csi\\x9B2JNet" << QString::fromUtf8("Csi\u009b2JNet");
    QTest::newRow("OSC (U+009D) in UTF-8, which sets a terminal's title")
        << QByteArray("Osc\xc2\x9d"
                      "0;x\x07")
        << "Osc\\x9D0;x\\x07" << QString::fromUtf8("Osc\u009d0;x\u0007");
    QTest::newRow("accents in UTF-8: decoded, picked and sent as the name")
        << QByteArray("Caf\xc3\xa9-5") << QString::fromUtf8("Café-5") << QString::fromUtf8("Café-5");
    QTest::newRow("a C1 byte that is not UTF-8: the same code shown, the byte itself kept")
        << QByteArray("Raw\x9bNet") << "Raw\\x9BNet"
        << QStringLiteral("Raw") + QChar(0xDC9B) + QStringLiteral("Net");
}

void NetworkScanTest::controlsInNamesShowAsTheirCodes()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QFETCH(QString, picked);
    const std::vector<SimulatedBoard::Network> networks{{name, -60, 6, "28:87:ba:00:00:0c", 7},
                                                        {"Plain", -70, 1, "28:87:ba:00:00:0d", 7}};
    // The scan logs each name as its codes and returns the name itself.
    ScanBench op;
    op.board.knobs.networks = networks;
    const ScanResult result = op.Scan();
    QCOMPARE(Names(result.networks), (QStringList{picked, "Plain"}));
    const QStringList log = op.Log();
    QCOMPARE(log.mid(1),
             (QStringList{
                 "2 network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:",
                 "  " + shown + "   (-60 dBm)",
                 "  Plain   (-70 dBm)",
             }));
    // The window offers the codes in its SSID list, and reads the name itself back.
    Bench b;
    b.board.knobs.networks = networks;
    ScanIntoForm(b.ctx);
    QCOMPARE(b.window.Log(), op.Log());
    QCOMPARE(b.window.Items(ControlId::ComboSsid), (QStringList{shown, "Plain"}));
    for (const QString &line : log + b.window.Items(ControlId::ComboSsid)) {
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F), qPrintable(line));
    }

    b.window.SetText(ControlId::ComboSsid, shown);
    const SettingsForm form = ReadSettingsForm(b.ctx);
    QCOMPARE(form.ssid, picked);
    QVERIFY(!ValidateSettings(form).Broken()); // sent as its bytes, each control as CHR$(n)
    QCOMPARE(NameBytes(form.ssid), name);
    b.window.SetText(ControlId::ComboSsid, "Plain");
    QCOMPARE(ReadSettingsForm(b.ctx).ssid, "Plain");
}

// The firmware's bytes and times after WEB SCAN, the same after every try. Open and settle 500 ms,
// the prompt 1500 ms: WEB SCAN goes out at 2000 ms and is read in 100 ms slices.
void NetworkScanTest::firmwareReplies_data()
{
    QTest::addColumn<ScanScript>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("tries");
    QTest::addColumn<qint64>("endTime");

    const QByteArray allSix =
        NeighbourLine + HiddenLine + HomeNetLine + OpenCafeLine + CafeLine + LongNameLine;
    const QStringList fiveListed{
        AskingOnCom5,
        "5 network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:",
        "  HomeNet   (-48 dBm)",
        "  OpenCafe   (-59 dBm)",
        QString::fromUtf8("  Caf\u00e9-5   (-67 dBm)"),
        "  Long-SSID-with-exactly-32-bytes!   (-74 dBm)",
        "  Neighbour   (-80 dBm)"};
    // Read for 20 s, this scan took 22 s and listed nothing, though its prompt came at 2.5 s.
    QTest::newRow("a scan that gave up is ended at its prompt 500 ms in, not after 20 s, twelve times")
        << ScanScript{{0, Echo + Performing}, {500, FirmwarePrompt}}
        << QStringList{AskingOnCom5, NothingLine, "WEB SCAN", "Performing wifi scan", "> "} << 12
        << qint64(550 + 12 * 550);
    // A joined board, as measured: the results as the chip reaches each channel, the prompt 5 s after
    // the last. Names padded to 32 bytes; the hidden network's line has no name at all.
    QTest::newRow("the whole list: a UTF-8 name and a 32-byte name listed, the hidden network not")
        << ScanScript{{0, Echo + Performing}, {150, NeighbourLine},  {350, HiddenLine},
                      {660, HomeNetLine},     {1010, OpenCafeLine},  {1210, CafeLine},
                      {1460, LongNameLine},   {6460, FirmwarePrompt}}
        << fiveListed << 1 << qint64(550 + 6510);
    // A board that has not joined: results only with the heartbeat, a second apart; the prompt 5 s
    // after the last. A pause between bursts is not the end.
    QTest::newRow("results in bursts a second apart are read to the prompt")
        << ScanScript{{0, Echo + Performing},
                      {300, NeighbourLine + HiddenLine},
                      {1300, HomeNetLine + OpenCafeLine},
                      {2300, CafeLine + LongNameLine},
                      {7300, FirmwarePrompt}}
        << fiveListed << 1 << qint64(550 + 7350);
    // Only the first channels' networks come so: the board is asked for its own scan's list every time,
    // and when that never comes, what the tries brought is listed.
    QTest::newRow("an abandoned scan's results before \"Performing wifi scan\" are listed")
        << ScanScript{{0, Echo + allSix + Performing}, {500, FirmwarePrompt}} << fiveListed << 12
        << qint64(550 + 12 * 550);
    // A scan that listed, if only a hidden network, went its whole way: trying again finds no more.
    QTest::newRow("a hidden network alone is a scan that listed: not tried again, nothing offered")
        << ScanScript{{0, Echo + Performing}, {350, HiddenLine}, {5350, FirmwarePrompt}}
        << QStringList{AskingOnCom5,
                       NothingLine,
                       "WEB SCAN",
                       "Performing wifi scan",
                       "ssid:                                  rssi:  -71 chan:   3 mac: 3c:84:6a:51:07:2f "
                       "sec: 5",
                       "> "}
        << 1 << qint64(550 + 5400);
}

void NetworkScanTest::firmwareReplies()
{
    QFETCH(ScanScript, script);
    QFETCH(QStringList, log);
    QFETCH(int, tries);
    QFETCH(qint64, endTime);
    ScriptedOperationFixture b;
    b.board.Answer("\r", "\r\n> \x1b[?7h");
    for (const auto &[delay, bytes] : script)
        b.board.Answer("WEB SCAN\r", bytes, delay);

    ScanNetworks(b.console, "COM5");

    QCOMPARE(b.reporter.log, log);
    QCOMPARE(b.board.Written(), "\r" + QByteArray("WEB SCAN\r").repeated(tries));
    QCOMPARE(b.clock.Now(), endTime);
    QVERIFY(!b.board.IsOpen());
}

// A board that has not joined a network lists nothing on some WEB SCANs (knobs.emptyScans of them
// before one lists), each giving up 500 ms after it started: the scan is tried again at once.
void NetworkScanTest::boardNotJoined_data()
{
    QTest::addColumn<int>("emptyScans");
    QTest::addColumn<bool>("abandonedResultsFirst");
    QTest::addColumn<int>("burst");    // networks an abandoned scan brings at a time; 0: all
    QTest::addColumn<int>("burstGap"); // tries with nothing between two bursts
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("tries");
    QTest::addColumn<qint64>("endTime");

    // Each empty try: 550 ms. A try whose own scan lists: 2500 ms to the list and prompt, taken 50 ms
    // after it. A try that brings only what an abandoned scan found, ahead of "Performing wifi scan":
    // its prompt 500 ms in, and the board is asked again for its own scan's list.
    QTest::newRow("the second try lists what the first missed")
        << 1 << false << 0 << 0 << true << 2 << qint64(550 + 550 + 2550);
    QTest::newRow("a late try still counts")
        << 3 << false << 0 << 0 << true << 4 << qint64(550 + 3 * 550 + 2550);
    QTest::newRow("the twelfth and last try still counts")
        << 11 << false << 0 << 0 << true << 12 << qint64(550 + 11 * 550 + 2550);
    QTest::newRow("the tries run out: twelve empty scans, the last reply shown")
        << 12 << false << 0 << 0 << false << 12 << qint64(550 + 12 * 550);
    QTest::newRow("the abandoned scan's results, before \"Performing wifi scan\", and the try's own")
        << 1 << true << 0 << 0 << true << 2 << qint64(550 + 550 + 2550);
    // The first channels' networks come in bursts, the heartbeat's, until a try's own scan lists.
    QTest::newRow("bursts of an abandoned scan, then a try's own list")
        << 1 << true << 2 << 0 << true << 4 << qint64(550 + 3 * 550 + 2550);
    QTest::newRow("a try with nothing between two bursts is not the end")
        << 1 << true << 1 << 1 << true << 7 << qint64(550 + 6 * 550 + 2550);
}

void NetworkScanTest::boardNotJoined()
{
    QFETCH(int, emptyScans);
    QFETCH(bool, abandonedResultsFirst);
    QFETCH(int, burst);
    QFETCH(int, burstGap);
    QFETCH(bool, listed);
    QFETCH(int, tries);
    QFETCH(qint64, endTime);
    ScanBench b;
    b.board.knobs.emptyScans = emptyScans;
    b.board.knobs.abandonedResultsFirst = abandonedResultsFirst;
    b.board.knobs.scanBurst = burst;
    b.board.knobs.scanBurstGap = burstGap;

    const ScanResult result = b.Scan();

    const QStringList log =
        listed ? QStringList{AskingLine,
                             "3 network(s) found (2.4 GHz only, strongest first). Open the SSID list and "
                             "pick one:",
                             "  Charlie   (-40 dBm)", "  Bravo   (-50 dBm)", "  Alpha   (-50 dBm)"}
               : QStringList{AskingLine, NothingLine, "WEB SCAN", "Performing wifi scan", "> "};
    QCOMPARE(b.Log(), log);
    QCOMPARE(result.outcome, listed ? Outcome::Done : Outcome::Failed);
    QCOMPARE(Names(result.networks), (listed ? QStringList{"Charlie", "Bravo", "Alpha"} : QStringList{}));
    QCOMPARE(b.board.Commands(), QStringList(tries, "WEB SCAN"));
    QCOMPARE(b.clock.Now(), endTime);
    QVERIFY(!b.board.IsHeld());
}

// The Pico W firmware without a working Wi-Fi chip: its driver's failure holds no "rror", and the
// prompt comes seconds after it. Read as a list that never comes, it was shown as "No networks
// found"; the failure line is told, once the prompt is back, so the port is not closed on a busy board.
void NetworkScanTest::driverFailureIsToldOnceThePromptIsBack()
{
    ScriptedOperationFixture b;
    b.board.Answer("\r", "\r\n> \x1b[?7h");
    b.board.Answer("WEB SCAN\r", "WEB SCAN\r\nFailed to start scan: -4\r\n", 300);
    b.board.Answer("WEB SCAN\r", "> \x1b[?7h", 6000);

    QCOMPARE(ScanNetworks(b.console, "COM5").outcome, Outcome::Failed);

    QCOMPARE(b.reporter.log,
             (QStringList{"Asking the Pico to scan for Wi-Fi networks on COM5 ...",
                          "The Pico could not scan for Wi-Fi networks: Failed to start scan: -4"}));
    // Open and settle 500 ms, the prompt taken 50 ms after it; the scan's prompt 6 s after the
    // command, taken 50 ms after it came.
    QCOMPARE(b.clock.Now(), qint64(550 + 6000 + 50));
    QVERIFY(!b.board.IsOpen());
}

// A board whose Wi-Fi driver stays busy seconds after its failure line (deaf to Ctrl-C meanwhile):
// a scan that closed the port at the failure line left it busy, and a Detect at once found no Pico.
void NetworkScanTest::detectRightAfterAFailedScanFindsTheBoard()
{
    Bench b;
    b.board.knobs.scanFails = true;
    b.board.knobs.scanFailedPromptMs = 6000;
    QCOMPARE(ScanIntoForm(b.ctx), Outcome::Failed);
    QCOMPARE(b.window.Log().last(),
             QString("The Pico could not scan for Wi-Fi networks: Failed to start scan: -4"));
    QVERIFY(b.board.AtPrompt());

    DetectBoard(b.ctx);
    const QStringList log = b.window.Log();
    QVERIFY2(!log.join('\n').contains("No Pico answered"), qPrintable(log.join('\n')));
    QVERIFY2(!log.join('\n').contains("running a program"), qPrintable(log.join('\n')));
    // Found, identified, and asked to scan again (which fails again).
    QVERIFY2(log.count("The Pico could not scan for Wi-Fi networks: Failed to start scan: -4") == 1 &&
                 b.board.Commands().count("WEB SCAN") == 2,
             qPrintable(log.join('\n')));
}

// WEB SCAN typed into a running program would go to the program: Ctrl-C first, and the user is told
// in identification's words.
void NetworkScanTest::runningProgramIsStoppedAndSaidSo()
{
    ScanBench b;
    b.board.StartProgram();
    b.Scan();
    QCOMPARE(b.Log().mid(0, 3),
             (QStringList{
                 AskingLine,
                 "COM3: this Pico was running a program, which has been stopped (Ctrl-C). Its outputs "
                 "may have stayed in their last state. Unplug and replug it to restart it.",
                 "3 network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:"}));
    QCOMPARE(b.board.Commands(), QStringList{"WEB SCAN"});
}

void NetworkScanTest::programPromptTakesNoScan_data()
{
    QTest::addColumn<bool>("ignoresCtrlC");
    QTest::addColumn<QString>("line"); // the log's second line
    QTest::addColumn<bool>("scanned");
    QTest::newRow("a program's \"> \" taken for the prompt: WEB SCAN typed into its INPUT")
        << false
        << "COM3: this Pico was running a program, which has been stopped (Ctrl-C). Its outputs may have "
           "stayed in their last state. Unplug and replug it to restart it."
        << true;
    QTest::newRow("a program's \"> \" that Ctrl-C does not stop: scanned anyway, or no cause named")
        << true
        << "COM3: a program on the Pico is waiting for input (its \">\" is not MMBasic's prompt) and Ctrl-C "
           "did not stop it, so no scan was started."
        << false;
}

// A program waiting at INPUT "> " takes no WEB SCAN: it is broken into, or the scan stops and says why.
void NetworkScanTest::programPromptTakesNoScan()
{
    QFETCH(bool, ignoresCtrlC);
    QFETCH(QString, line);
    QFETCH(bool, scanned);
    ScanBench b;
    b.board.knobs.programPrompt = "> ";
    b.board.knobs.ignoresCtrlC = ignoresCtrlC;
    b.board.StartProgram();
    b.Scan();
    QCOMPARE(b.Log().value(1), line);
    QCOMPARE(b.board.Commands(), scanned ? QStringList{"WEB SCAN"} : QStringList{});
    for (const QString &taken : b.board.ProgramInput())
        QVERIFY2(!taken.contains("WEB SCAN"), qPrintable(taken));
    QVERIFY(!b.board.IsHeld());
}

QTEST_GUILESS_MAIN(NetworkScanTest)
#include "tst_network_scan.moc"
