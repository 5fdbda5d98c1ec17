/*
 * Drives a WindowEventLoop against a real window and checks what becomes of clicks, typing and
 * close requests that arrive while a handler is running, while the window is idle, or during
 * start-up. Each test builds a WindowFixture, gives the loop a handler lambda, and calls StartUp
 * before it sends input or enters Run. Input is either posted, to be delivered at the next event
 * processing, or made directly. Tests that enter Run go through RunEnds, so a loop that fails to
 * end becomes a test failure instead of a hang.
 */
#include "foundation/event_pump.h"
#include "window/window_event_loop.h"
#include "window_test_fixture.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

Q_DECLARE_METATYPE(ControlId)

namespace {

// What the title bar's close button sends.
void PostCloseRequest(MainWindow &window)
{
    // The close goes to the native window, not the widget, and windowHandle() is null until that
    // window has been created. Qt owns and deletes a posted event, so it must come from new.
    QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent);
}

void PostClick(MainWindow &window, ControlId id)
{
    // Queued, so the click happens only when events are next processed: inside the handler if it
    // pumps, otherwise after it has returned.
    QMetaObject::invokeMethod(window.Control(id), "click", Qt::QueuedConnection);
}

void PostTyping(MainWindow &window, ControlId id, const QString &text)
{
    // lineEdit() is null unless the combo box is editable.
    QLineEdit *edit = static_cast<QComboBox *>(window.Control(id))->lineEdit();
    for (QChar c : text) {
        // The key code is 0 because the line edit inserts the event's text; the code is not needed
        // for that.
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c)));
    }
}

void Click(MainWindow &window, ControlId id)
{
    // Unlike PostClick, this emits the click before returning. A disabled button ignores it.
    static_cast<QPushButton *>(window.Control(id))->click();
}

// Runs the event loop; false when it had to be stopped from outside because it never ended.
bool RunEnds(WindowEventLoop &loop)
{
    // quit() also ends the loop with exit code 0, so the exit code alone could not tell a forced
    // stop from a normal end.
    bool stopped = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stopped] {
        stopped = true;
        QCoreApplication::quit();
    });
    guard.start(5000);
    const int exitCode = loop.Run();
    return !stopped && exitCode == 0;
}

// An open port that stays silent: it never has input, and it reports every write as complete.
class IdleDevice : public SerialDevice {
public:
    qint64 BytesWaiting() override { return 0; }
    qint64 Read(char *, qint64) override { return 0; }
    qint64 Write(const char *, qint64 count) override { return count; }
    void SetLine(SerialLine, bool) override {}
    void WaitForInput(qint64) override {}
};

} // namespace

class WindowEventLoopTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test; one ending in _data supplies the rows for the slot
    // it is named after.
    void closeDuringHandlerEndsAfterIt_data();
    void closeDuringHandlerEndsAfterIt();
    void eventsDuringHandlerAreDropped_data();
    void eventsDuringHandlerAreDropped();
    void idleEventsRunTheirHandler();
    void closeWhileIdleEndsAndShutsDown();
    void closeDuringStartUpEndsWithoutWaiting();
};

void WindowEventLoopTest::closeDuringHandlerEndsAfterIt_data()
{
    QTest::addColumn<qint64>("wait");
    QTest::newRow("close taken by the handler's wait, which still runs its full length") << qint64(1000);
    QTest::newRow("close still queued when the handler returns is not lost") << qint64(0);
}

void WindowEventLoopTest::closeDuringHandlerEndsAfterIt()
{
    QFETCH(qint64, wait);
    WindowFixture f;
    // Starts at -1 so that a handler that never ran also fails the row whose wait is 0.
    qint64 waited = -1;
    bool visibleAtEnd = false;
    int runs = 0;
    WindowEventLoop loop(f.window, f.ctx, [&](WindowSession &ctx, ControlId, bool) {
        ++runs;
        PostCloseRequest(f.window);
        const qint64 start = f.clock.Now();
        if (wait > 0)
            WaitPumping(ctx.tool, wait);
        waited = f.clock.Now() - start;
        // With a wait of 1000 the pumping delivers the close, so stop is already requested here.
        // With 0 nothing has been pumped, and the close is still queued. A failure here leaves
        // only the lambda, but the test is still marked as failed.
        QCOMPARE(ctx.tool.stop.Requested(), wait > 0);
        visibleAtEnd = f.window.isVisible();
    });
    loop.StartUp();
    QVERIFY(f.window.isVisible());
    // The timer can fire only once events are processed, so the handler runs from inside the loop
    // that the close has to end.
    QTimer::singleShot(0, [&] { Click(f.window, ControlId::ButtonSend); });
    QVERIFY(RunEnds(loop));
    QCOMPARE(runs, 1);
    QCOMPARE(waited, wait);
    QVERIFY(visibleAtEnd);
    QVERIFY(f.ctx.tool.stop.Requested());
    QVERIFY(!f.window.isVisible());
}

void WindowEventLoopTest::eventsDuringHandlerAreDropped_data()
{
    QTest::addColumn<bool>("pump");
    QTest::addColumn<int>("what");
    // The test function cannot see this enum and compares with plain 0 and 1, anything else being
    // the port list case. Keep the order in step with those numbers.
    enum { ClickDetect, TypePort, ChangePortList };
    QTest::newRow("a click taken by the handler's wait is not run afterwards") << true << int(ClickDetect);
    QTest::newRow("a click still queued when the handler returns is not run") << false << int(ClickDetect);
    QTest::newRow("typing a port name during the handler is no port change") << true << int(TypePort);
    QTest::newRow("the handler's own changes of the port list are no port change")
        << false << int(ChangePortList);
}

void WindowEventLoopTest::eventsDuringHandlerAreDropped()
{
    QFETCH(bool, pump);
    QFETCH(int, what);
    WindowFixture f;
    QList<ControlId> handled;
    WindowEventLoop loop(f.window, f.ctx, [&](WindowSession &ctx, ControlId id, bool) {
        handled.append(id);
        // Only the Scan handler creates events. A Detect or port change that got through would
        // just be recorded, making the list longer than the single entry expected.
        if (id != ControlId::ButtonScan)
            return;
        if (what == 0) {
            PostClick(f.window, ControlId::ButtonDetect);
        } else if (what == 1) {
            PostTyping(f.window, ControlId::ComboComPort, "COM5");
        } else {
            ctx.window.ClearItems(ControlId::ComboComPort);
            ctx.window.AddItem(ControlId::ComboComPort, "COM4");
            ctx.window.AddItem(ControlId::ComboComPort, "COM7");
            ctx.window.SelectItem(ControlId::ComboComPort, 1);
            ctx.window.SetText(ControlId::ComboComPort, "COM4");
        }
        if (pump)
            WaitPumping(ctx.tool, 100);
    });
    loop.StartUp();
    Click(f.window, ControlId::ButtonScan);
    // The second pass catches whatever the first one queued.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(handled, QList<ControlId>{ControlId::ButtonScan});
    if (what == 1)
        QCOMPARE(f.window.Text(ControlId::ComboComPort), "COM5"); // the typing itself went on
    QVERIFY(!f.ctx.tool.stop.Requested());
    QVERIFY(f.window.isVisible());
}

// Once the handler is done, the next click and the next port name entered run again.
void WindowEventLoopTest::idleEventsRunTheirHandler()
{
    WindowFixture f;
    QList<QPair<ControlId, bool>> handled;
    WindowEventLoop loop(f.window, f.ctx, [&](WindowSession &ctx, ControlId id, bool isChange) {
        handled.append({id, isChange});
        WaitPumping(ctx.tool, 40);
    });
    loop.StartUp();
    handled.clear(); // start-up's own changes of the port list are not the user's
    Click(f.window, ControlId::ButtonScan);
    Click(f.window, ControlId::ButtonDetect);
    QLineEdit *portEdit = static_cast<QComboBox *>(f.window.Control(ControlId::ComboComPort))->lineEdit();
    QTest::keyClicks(portEdit, "C");
    QTest::keyClick(portEdit, Qt::Key_Return); // Enter in the port box searches the typed name: Detect
    // The typed "C" adds no entry of its own: two clicks and the Enter key give three entries,
    // none flagged as a change.
    QCOMPARE(handled, (QList<QPair<ControlId, bool>>{{ControlId::ButtonScan, false},
                                                     {ControlId::ButtonDetect, false},
                                                     {ControlId::ButtonDetect, false}}));
}

void WindowEventLoopTest::closeWhileIdleEndsAndShutsDown()
{
    WindowFixture f;
    int runs = 0;
    WindowEventLoop loop(f.window, f.ctx, [&](WindowSession &, ControlId, bool) { ++runs; });
    loop.StartUp();
    // Added after StartUp, so this device is opened only by the explicit Open below. Nothing in
    // the test closes it; the loop has to.
    f.serial.Add("COM1", [](const SerialSettings &) { return std::make_unique<IdleDevice>(); });
    QVERIFY(f.ctx.console.port.Open("COM1", 0));
    QTimer::singleShot(0, [&] { PostCloseRequest(f.window); });
    QVERIFY(RunEnds(loop));
    QCOMPARE(runs, 0);
    QVERIFY(!f.window.isVisible());
    QVERIFY(!f.ctx.console.port.IsOpen());
}

// The close arrives while start-up probes the ports; the loop must not wait for an event first.
void WindowEventLoopTest::closeDuringStartUpEndsWithoutWaiting()
{
    WindowFixture f;
    // Stays false if the port is never probed, so the test cannot pass without the close having
    // been posted.
    bool guarded = false;
    f.serial.Add("COM1", [&](const SerialSettings &) -> std::unique_ptr<SerialDevice> {
        guarded = f.window.HandlerRunning();
        PostCloseRequest(f.window);
        return nullptr;
    });
    WindowEventLoop loop(f.window, f.ctx, [](WindowSession &, ControlId, bool) {});
    loop.StartUp();
    QVERIFY(guarded);
    QVERIFY(f.ctx.tool.stop.Requested());
    // The window is already hidden before Run is entered. Run must then return by itself, or the
    // guard in RunEnds stops it after 5000 ms and the check fails.
    QVERIFY(!f.window.isVisible());
    QVERIFY(RunEnds(loop));
}

// Creates the application object that widgets and posted events need before any test runs.
QTEST_MAIN(WindowEventLoopTest)
#include "tst_window_event_loop.moc"
