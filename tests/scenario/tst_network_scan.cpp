#include "foundation/tool_context.h"
#include "front/board_session.h"
#include "support/tool_fixture.h"
#include "wifi/network_scan.h"

#include <QtTest>

namespace {

const QString Password = "s3cret-pw";
const QString AskingLine = "Asking the Pico to scan for Wi-Fi networks on COM3 ...";
const QString NothingLine = "No networks found. Reply from the Pico:";

// The tool on a simulated board at COM3; the form as a user left it.
struct Bench : ToolFixture {
    Bench()
    {
        window.SetText(ControlId::ComboComPort, " com3 ");
        window.AddItem(ControlId::ComboSsid, "Earlier Net");
        window.SetText(ControlId::ComboSsid, "Typed Net");
        window.SetText(ControlId::FieldPassword, Password);
        window.AppendLogLine("an earlier line");
        board.knobs.networks = {
            {"Alpha", -50, 1, "28:87:ba:00:00:01", 7},
            {"Bravo", -50, 6, "28:87:ba:00:00:02", 7},
            {"Charlie", -40, 11, "28:87:ba:00:00:03", 0},
        };
    }

    SimulatedBoard &board = boards.Add("COM3");
};

enum ScanCase { Lists, Fails, ListsNothing, NoBoard, NoPrompt, FailsWithAnsi };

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

class NetworkScanTest : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void noPortChosenAsksForOne();
    void networkNamesFromRealAccessPoints();
    void driverFailureWithoutErrorIsToldAtOnce();
};

void NetworkScanTest::scan_data()
{
    QTest::addColumn<ScanCase>("outcome");
    QTest::addColumn<bool>("appendToLog");
    QTest::addColumn<QStringList>("log"); // after the earlier lines or the empty line
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<qint64>("endTime");

    const QStringList listed{
        AskingLine, "3 network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:",
        "  Charlie   (-40 dBm)", "  Bravo   (-50 dBm)", "  Alpha   (-50 dBm)"};
    const QStringList found{"Charlie", "Bravo", "Alpha"};
    const QStringList earlier{"Earlier Net"};
    // Open and settle 500 ms and the prompt 1500 ms; the board lists after 2500 ms, which the
    // 500 ms slice that starts then reads.
    QTest::newRow("networks listed strongest first, log cleared")
        << Lists << false << listed << found << qint64(5000);
    QTest::newRow("networks listed after the earlier lines")
        << Lists << true << listed << found << qint64(5000);
    // A board that fails the scan with an error line answers at once: the first 500 ms slice ends it.
    const QStringList failed{AskingLine,
                             "The Pico could not scan for Wi-Fi networks: Error : WiFi scan failed"};
    QTest::newRow("an error text ends the collection and is told as a failure")
        << Fails << false << failed << earlier << qint64(2500);
    QTest::newRow("an error reply with ANSI sequences before the prompt shows no escape bytes")
        << FailsWithAnsi << false << failed << earlier << qint64(2500);
    QTest::newRow("a board that lists nothing is read for 20 s and one more slice")
        << ListsNothing << true
        << QStringList{AskingLine, NothingLine, "WEB SCAN", "Performing wifi scan", "> "} << earlier
        << qint64(22500);
    QTest::newRow("no port opens within 5 s")
        << NoBoard << false
        << QStringList{AskingLine, "Could not open COM3. There is no such device: is the Pico plugged in?"}
        << earlier << qint64(5500);
    QTest::newRow("no prompt") << NoPrompt << true
                               << QStringList{AskingLine,
                                              "No answer from COM3: no Pico prompt (>) came back."}
                               << earlier << qint64(3500);
}

void NetworkScanTest::scan()
{
    QFETCH(ScanCase, outcome);
    QFETCH(bool, appendToLog);
    QFETCH(QStringList, log);
    QFETCH(QStringList, items);
    QFETCH(qint64, endTime);
    Bench b;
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

    ScanIntoForm(b.ctx, appendToLog);

    const QStringList before = appendToLog ? QStringList{"an earlier line", ""} : QStringList{};
    QCOMPARE(b.window.Log(), before + log);
    QCOMPARE(b.clock.Now(), endTime);
    CheckLeftAlone(b, items);
    if (outcome == Lists || outcome == Fails) {
        // No CR before the command and nothing in between: the whole answer is the list.
        QCOMPARE(b.board.Written(), QByteArray("\rWEB SCAN\r"));
        QCOMPARE(b.board.Commands(), QStringList{"WEB SCAN"});
    }
    QCOMPARE(b.window.Focus(), outcome == Lists ? ControlId::ComboSsid : ControlId::LabelComPort);
}

void NetworkScanTest::noPortChosenAsksForOne()
{
    Bench b;
    b.window.SetText(ControlId::ComboComPort, "   ");
    b.window.SetEnabled(ControlId::ButtonInstall, true);

    ScanIntoForm(b.ctx, false);

    QCOMPARE(b.window.Messages().size(), 1);
    QCOMPARE(b.window.Messages().first().title, QString("Pico Wi-Fi setup"));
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
    Bench b;
    b.board.knobs.networks = {{"MirrorNet", -70, 1, "28:87:ba:00:00:09", 7},
                              {QString::fromLatin1("Caf\xc3\xa9"), -60, 6, "28:87:ba:00:00:0a", 7},
                              {QString::fromLatin1("Bad\xe9UTF8"), -65, 6, "28:87:ba:00:00:0b", 7}};
    for (int i = 0; i < 20; ++i)
        b.board.knobs.networks.push_back({QString("Street %1").arg(i), -80, 11, "28:87:ba:00:01:00", 7});
    // The list takes a few slices to arrive; a name holding "rror" must not end the collection.
    b.board.knobs.perByteDelayMs = 1;

    ScanIntoForm(b.ctx, false);

    const QStringList log = b.window.Log();
    QCOMPARE(log.value(1),
             "23 network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:");
    QCOMPARE(log.value(2), QString::fromUtf8("  Caf\u00e9   (-60 dBm)"));
    // Not valid UTF-8: shown one character per byte, as it came.
    QCOMPARE(log.value(3), QString::fromUtf8("  Bad\u00e9UTF8   (-65 dBm)"));
    QCOMPARE(log.value(4), "  MirrorNet   (-70 dBm)");
    QCOMPARE(b.window.Items(ControlId::ComboSsid).value(0), QString::fromUtf8("Caf\u00e9"));
}

// The Pico W firmware without a working Wi-Fi chip: its driver's failure holds no "rror", and the
// prompt comes seconds after it. Read as a list that never comes, it took the whole 20 s and was
// shown as "No networks found".
void NetworkScanTest::driverFailureWithoutErrorIsToldAtOnce()
{
    ScriptedToolFixture b;
    b.window.SetText(ControlId::ComboComPort, "COM5");
    b.board.Answer("\r", "\r\n> \x1b[?7h");
    b.board.Answer("WEB SCAN\r", "WEB SCAN\r\nFailed to start scan: -4\r\n", 300);
    b.board.Answer("WEB SCAN\r", "> \x1b[?7h", 6000);

    QCOMPARE(ScanIntoForm(b.ctx, false), Outcome::Failed);

    QCOMPARE(b.window.Log(),
             (QStringList{"Asking the Pico to scan for Wi-Fi networks on COM5 ...",
                          "The Pico could not scan for Wi-Fi networks: Failed to start scan: -4"}));
    QVERIFY2(b.clock.Now() < 4000, qPrintable(QString::number(b.clock.Now())));
    QVERIFY(!b.board.IsOpen());
}

QTEST_GUILESS_MAIN(NetworkScanTest)
#include "tst_network_scan.moc"
