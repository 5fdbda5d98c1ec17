// The demo window walked through as a person would: the start-up search over the demo's simulated
// boards, SEND TO PICO, then INSTALL TIMER to its DONE line, all through the real widgets on the
// virtual clock. With PICO_SCREENSHOT_DIR set it also saves pictures of the window after the
// search, during the install and after DONE (tests/screenshot.sh runs it under Xvfb for the README).
#include "demo/demo_boards.h"
#include "demo/demo_page_fetch.h"
#include "demo/demo_port_names.h"
#include "link/board_console.h"
#include "support/virtual_clock.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"
#include "window_logic/window_session.h"
#include "window_test_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace {

// A virtual clock that lets the test look at the window while an operation waits.
class WatchedClock : public VirtualClock {
public:
    std::function<void()> onSleep;
    void Sleep(qint64 milliseconds) override
    {
        VirtualClock::Sleep(milliseconds);
        if (onSleep)
            onSleep();
    }
};

void Save(QWidget &window, const QString &name)
{
    const QString dir = qEnvironmentVariable("PICO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY2(window.grab().save(dir + "/" + name, "PNG"), qPrintable(dir + "/" + name));
}

} // namespace

class DemoWalkthroughTest : public QObject {
    Q_OBJECT

private slots:
    void detectSendAndInstall();
};

void DemoWalkthroughTest::detectSendAndInstall()
{
    WatchedClock clock;
    const std::unique_ptr<SimulatedBoards> boards = DemoBoards::Make(clock);
    DemoPortNames portNames;
    DemoPageFetch pages(*boards);
    MainWindow window;
    WindowSession ctx(window, clock, *boards, portNames, pages);
    WindowEventLoop loop(window, ctx);
    const auto log = [&window] {
        return qobject_cast<QPlainTextEdit *>(window.Control(ControlId::LogPane))->toPlainText();
    };
    const auto click = [&window](ControlId id) {
        QTest::mouseClick(qobject_cast<QPushButton *>(window.Control(id)), Qt::LeftButton);
    };

    loop.StartUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(log().contains("3 Picos found. Selected SIM1."));
    Save(window, "demo-detect.png");

    // A network from the start-up scan's list, and the password it takes: the timer shows its
    // address only on a board that has joined.
    auto *ssid = qobject_cast<QComboBox *>(window.Control(ControlId::ComboSsid));
    QVERIFY(ssid->findText("HomeNet") >= 0);
    ssid->setCurrentIndex(ssid->findText("HomeNet"));
    QTest::keyClicks(qobject_cast<QLineEdit *>(window.Control(ControlId::FieldPassword)), "garden-2024");
    click(ControlId::ButtonSend);
    QVERIFY(log().endsWith("INSTALL TIMER is now available."));
    QVERIFY(window.Control(ControlId::ButtonInstall)->isEnabled());

    auto *progress = qobject_cast<QProgressBar *>(window.Control(ControlId::ProgressInstall));
    bool savedDuring = false;
    clock.onSleep = [&] {
        if (!savedDuring && progress->value() >= 450) {
            savedDuring = true;
            Save(window, "demo-install.png");
        }
    };
    QString question, title;
    AnswerNextMessageBox([&question, &title](QMessageBox &box) {
        question = box.text();
        title = box.windowTitle();
        return QMessageBox::Yes;
    });
    click(ControlId::ButtonInstall);
    clock.onSleep = nullptr;

    // The question carries the tool's name, as every box of the window does (not the demo's window
    // title, nor a name of its own).
    QCOMPARE(title, QString("Pico W Wi-Fi Setup"));

    QVERIFY(question.startsWith("This puts the timer program and its web pages on the Pico at SIM1,"));
    QVERIFY(savedDuring);
    // The simulated board's web server answers as the firmware's WEB TRANSMIT PAGE would: the
    // padded index.html (4,864 bytes) and the four bytes it adds after a page.
    QVERIFY2(log().endsWith("DONE. The timer is running. Open the address shown above in a web browser.\n"
                            "The timer's page answers at http://192.168.1.50/ (index.html, 4,868 bytes)."),
             qPrintable(log().right(600)));
    QCOMPARE(progress->value(), 1000);
    // The timer is installed: INSTALL TIMER would put it on again, after a question.
    QVERIFY(window.Control(ControlId::ButtonInstall)->isEnabled());
    QVERIFY(boards->Find(DemoBoards::NewBoard)->TimerRunning());
    QVERIFY(!ctx.console.port.IsOpen());
    Save(window, "demo-done.png");
}

QTEST_MAIN(DemoWalkthroughTest)
#include "tst_demo_walkthrough.moc"
