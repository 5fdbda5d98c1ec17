// A program the tool stopped to read a board is started again before the tool lets go of it, where
// the board starts it by itself: the installed timer after Detect, a port's identification, Scan and
// Send, on a simulated board that runs it. A program nothing starts again stays stopped, said as before.
#include "chains/board_as_found.h"
#include "chains/detect_and_scan.h"
#include "chains/port_identity.h"
#include "install/install_sequence.h"
#include "support/operation_fixture.h"
#include "support/tool_fixture.h"
#include "wifi/network_scan.h"
#include "wifi/settings_sender.h"
#include "window_logic/event_dispatch.h"
#include "window_logic/window_handlers.h"

#include <QtTest>

namespace {

const QString StartedAgain = "The timer was stopped to read the Pico and has been started again.";

enum class Operation { Detect, IdentifyPort, Scan, Send };

struct Bench : OperationFixture {
    SimulatedBoard &board = boards.Add("COM3", SimulatedBoard::Preset::Configured);

    // A whole install, which leaves the timer running; the log starts afresh after it.
    bool InstallTheTimer()
    {
        const bool done = InstallOnNewBoard("COM3").outcome == Outcome::Done && board.TimerRunning();
        reporter.log.clear();
        return done;
    }
    void Run(Operation operation)
    {
        switch (operation) {
        case Operation::Detect:
            DetectAndScan(console, {"COM3"}, CarriedPack());
            break;
        case Operation::IdentifyPort:
            IdentifyOnePort(console, "COM3", CarriedPack());
            break;
        case Operation::Scan:
            ScanNetworks(console, "COM3");
            break;
        case Operation::Send: {
            SettingsForm form;
            form.ssid = "HomeNet";
            form.password = "garden-2024";
            form.comPort = "COM3";
            SendSettings(console, SendRequest{form, true});
            break;
        }
        }
        StartStoppedProgramsAgain(console);
    }
};

} // namespace

Q_DECLARE_METATYPE(Operation)

class BoardAsFoundTest : public QObject {
    Q_OBJECT

private slots:
    void installedTimerRunsAgain_data();
    void installedTimerRunsAgain();
    void programNothingStartsStaysStopped();
    void stopRequestLeavesTheBoardAlone();
    void windowsDetectLeavesTheTimerRunning();
};

void BoardAsFoundTest::installedTimerRunsAgain_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("restarts"); // after the install's
    QTest::newRow("Detect") << Operation::Detect << 1;
    QTest::newRow("a port's identification") << Operation::IdentifyPort << 1;
    QTest::newRow("Scan") << Operation::Scan << 1;
    // OPTION WIFI and OPTION TCP SERVER PORT each restart the board by themselves, and the timer
    // that starts then is broken into before the next command; it is started once, at the end.
    QTest::newRow("Send") << Operation::Send << 3;
}

void BoardAsFoundTest::installedTimerRunsAgain()
{
    QFETCH(Operation, operation);
    QFETCH(int, restarts);
    Bench b;
    QVERIFY(b.InstallTheTimer());
    const int restartsBefore = b.board.RestartCount();
    b.Run(operation);
    const QStringList &log = b.reporter.log;
    QVERIFY2(b.board.TimerRunning(), qPrintable(log.join('\n')));
    QCOMPARE(b.board.RestartCount() - restartsBefore, restarts);
    QCOMPARE(log.count(StartedAgain), 1);
    // The timer's own start-up line follows, with its address.
    const qsizetype at = log.indexOf(StartedAgain);
    QVERIFY2(log.value(at + 1).startsWith("  Timer running at http://"), qPrintable(log.join('\n')));
    QVERIFY(!b.console.dialogue.StoppedPrograms());
}

// A program started by hand (no AUTORUN) would not come back with a restart: the board is not
// restarted, and the line that says the program was stopped stands alone.
void BoardAsFoundTest::programNothingStartsStaysStopped()
{
    OperationFixture f;
    SimulatedBoard &board = f.boards.Add("COM3", SimulatedBoard::Preset::Running);
    DetectAndScan(f.console, {"COM3"}, CarriedPack());
    StartStoppedProgramsAgain(f.console);
    QCOMPARE(board.RestartCount(), 0);
    QVERIFY(!f.reporter.log.filter("which has been stopped (Ctrl-C)").isEmpty());
    QVERIFY(f.reporter.log.filter("started again").isEmpty());
}

void BoardAsFoundTest::stopRequestLeavesTheBoardAlone()
{
    Bench b;
    QVERIFY(b.InstallTheTimer());
    const int restartsBefore = b.board.RestartCount();
    IdentifyOnePort(b.console, "COM3", CarriedPack());
    b.tool.stop.Request(StopKind::AtNextStep);
    StartStoppedProgramsAgain(b.console);
    QCOMPARE(b.board.RestartCount(), restartsBefore);
    QVERIFY(!b.board.TimerRunning());
}

// The window's Detect: the start-up search's steps, then the timer started again while still busy.
void BoardAsFoundTest::windowsDetectLeavesTheTimerRunning()
{
    ToolFixture f;
    SimulatedBoard &board = f.boards.Add("COM3", SimulatedBoard::Preset::Configured);
    f.window.AddItem(ControlId::ComboComPort, "COM3");
    f.window.SelectItem(ControlId::ComboComPort, 0);
    f.ctx.state.wifiConfigured = true;
    f.ctx.state.boardKind = BoardKind::New;
    f.window.AnswerNextMessage(MessageAnswer::Yes);
    QCOMPARE(InstallFromWindow(f.ctx), Outcome::Done);
    QVERIFY(board.TimerRunning());
    DispatchControlEvent(f.ctx, ControlId::ButtonDetect, false);
    QVERIFY2(board.TimerRunning(), qPrintable(f.window.Log().join('\n')));
    QCOMPARE(f.window.Log().count(StartedAgain), 1);
    QVERIFY(f.window.IsEnabled(ControlId::ButtonDetect)); // free again afterwards
}

QTEST_GUILESS_MAIN(BoardAsFoundTest)
#include "tst_board_as_found.moc"
