// Stop, Escape, the close question and the form after an identification, in the real window with
// simulated boards on the virtual clock. Stop, Escape and a close are taken by the running
// operation's pump, never run as a handler of their own.
#include "support/fake_page_fetch.h"
#include "support/tool_fixture.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"
#include "window_logic/window_session.h"
#include "window_test_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using Preset = SimulatedBoard::Preset;

namespace {

// The tool as pico-wifi-setup builds it, with simulated boards COM3 (files) and COM7 (new, with Wi-Fi
// settings that join: the install is offered).
struct StopWindow {
    StopWindow()
    {
        boards.Add("COM3", Preset::Files);
        boards.Add("COM7", Preset::Configured);
    }
    ~StopWindow() { QObject::disconnect(pumpHook); }
    template <typename T> T *Widget(ControlId id) { return qobject_cast<T *>(window.Control(id)); }
    QString Log() { return Widget<QPlainTextEdit>(ControlId::LogPane)->toPlainText(); }
    QStringList LogLines() { return Log().split('\n'); }
    void Click(ControlId id) { QTest::mouseClick(Widget<QPushButton>(id), Qt::LeftButton); }
    // Runs `action` at every pump of the handler in hand (a zero timer fires once per event pass).
    void OnEveryPump(std::function<void()> action)
    {
        pumpTimer.setInterval(0);
        QObject::disconnect(pumpHook);
        pumpHook = QObject::connect(&pumpTimer, &QTimer::timeout, std::move(action));
        pumpTimer.start();
    }

    VirtualClock clock;
    SimulatedBoards boards{clock};
    ComPortNames portNames{&boards};
    FakePageFetch pages{clock};
    MainWindow window;
    WindowSession ctx{window, clock, boards, portNames, pages};
    WindowEventLoop loop{window, ctx};
    QTimer pumpTimer;
    QMetaObject::Connection pumpHook;
};

enum class Operation { Detect, PortChange, Scan, Send, Install };

// Starts the operation as a user does.
void Start(StopWindow &t, Operation operation)
{
    switch (operation) {
    case Operation::Detect:
        t.Click(ControlId::ButtonDetect);
        break;
    case Operation::PortChange: {
        QComboBox *port = t.Widget<QComboBox>(ControlId::ComboComPort);
        port->setFocus();
        QTest::keyClick(port, Qt::Key_Up); // from COM7 to COM3, as a pick from the list
        break;
    }
    case Operation::Scan:
        t.Click(ControlId::ButtonScan);
        break;
    case Operation::Send:
        t.Widget<QComboBox>(ControlId::ComboSsid)->setEditText("HomeNet");
        t.Widget<QLineEdit>(ControlId::FieldPassword)->setText("garden-2024");
        t.Click(ControlId::ButtonSend);
        break;
    case Operation::Install:
        AnswerNextMessageBox([](QMessageBox &) { return QMessageBox::Yes; }); // the install's own question
        t.Click(ControlId::ButtonInstall);
        break;
    }
}

// Asks for a stop the way a row says: a click of Stop, or Escape wherever the focus is; false when the
// window must first be active again.
bool AskStop(StopWindow &t, bool escape)
{
    if (!escape) {
        t.Click(ControlId::ButtonStop);
        return true;
    }
    // The offscreen platform gives the window no activation back after the install's question box;
    // a desktop does, and Escape goes to the control with the focus there.
    if (!QApplication::activeWindow()) {
        // Taken by the next pump; the stop is asked at a later one. Windows (Wine's too) refuses a
        // program's own request to come to the front at times: the window is made Qt's active one.
        QApplication::setActiveWindow(&t.window);
        t.window.activateWindow();
        return false;
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &t.window, Qt::Key_Escape);
    return true;
}

// What the title bar's close button sends.
void PostCloseRequest(MainWindow &window)
{
    QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent);
}

QMessageBox *OpenCloseQuestion(MainWindow &window)
{
    for (QMessageBox *box : window.findChildren<QMessageBox *>()) {
        if (box->isVisible() && box->text().startsWith("An install is running."))
            return box;
    }
    return nullptr;
}

void PickPort(StopWindow &t, const QString &name)
{
    QComboBox *port = t.Widget<QComboBox>(ControlId::ComboComPort);
    const int index = port->findText(name);
    QVERIFY(index >= 0);
    port->setCurrentIndex(index);
    emit port->activated(index); // as a pick from the list
}

const QString CloseQuestion =
    "An install is running. If you close the window now, the install stops at its next safe step and the "
    "Pico is left half-installed; the next Detect finds it and INSTALL TIMER finishes it. Close anyway?";

} // namespace

Q_DECLARE_METATYPE(Operation)

class WindowStopTest : public QObject {
    Q_OBJECT

private slots:
    void stopDuringEachOperation_data();
    void stopDuringEachOperation();
    void stopHiddenAndEscapeIdleAtRest();
    void closeDuringInstallAsksFirst_data();
    void closeDuringInstallAsksFirst();
    void closeDuringAnotherOperationAsksNothing();
    void formFollowsTheBoard();
};

void WindowStopTest::stopDuringEachOperation_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("at");          // the log line after which the stop is asked
    QTest::addColumn<QStringList>("stopped"); // the log from "Stopping ..." on
    QTest::addColumn<bool>("escape");         // Escape pressed, not the Stop button
    const struct {
        const char *name;
        Operation operation;
        const char *at;
        QStringList stopped;
    } rows[] = {
        {"Detect's search",
         Operation::Detect,
         "Looking for a Pico on COM7 ...",
         {"Stopping ...", "",
          "The Pico on COM3 has no Wi-Fi settings stored yet. Fill in the Wi-Fi boxes and press SEND TO "
          "PICO; "
          "INSTALL TIMER stays greyed out until the Wi-Fi is set up."}},
        {"the identification after a port change",
         Operation::PortChange,
         "Reading the settings stored on COM3 ...",
         {"Stopping ..."}},
        {"Scan", Operation::Scan, "Asking the Pico to scan for Wi-Fi networks on COM7 ...", {"Stopping ..."}},
        {"SEND TO PICO", Operation::Send, "Sending to COM7 ...", {"Stopping ..."}},
        {"INSTALL TIMER",
         Operation::Install,
         "3/6  Boot loader ...",
         {"Stopping ...", "", "INSTALL STOPPED: stopped by you at step 3/6.",
          "The Pico is at its prompt, with the boot loader not fully set up.",
          "Press INSTALL TIMER again to finish: the install starts over and replaces what this one put on "
          "the "
          "Pico."}},
    };
    for (const auto &row : rows) {
        QTest::addRow("Stop during %s", row.name) << row.operation << row.at << row.stopped << false;
        QTest::addRow("Escape during %s", row.name) << row.operation << row.at << row.stopped << true;
    }
}

// Each row stops its operation once the log shows `at`: the log then ends as the operation ends when
// stopped by Ctrl-C on the command line, Stop goes away, and the next operation runs unstopped.
void WindowStopTest::stopDuringEachOperation()
{
    QFETCH(Operation, operation);
    QFETCH(QString, at);
    QFETCH(QStringList, stopped);
    QFETCH(bool, escape);
    StopWindow t;
    t.loop.StartUp();
    bool asked = false;
    bool shownWhenAsked = false;
    int barWidthWhenAsked = 0;
    t.OnEveryPump([&] {
        if (asked || !t.Log().contains(at))
            return;
        shownWhenAsked = t.window.Control(ControlId::ButtonStop)->isVisible();
        barWidthWhenAsked = t.window.Control(ControlId::ProgressInstall)->width();
        asked = AskStop(t, escape);
    });
    Start(t, operation);
    t.pumpTimer.stop();

    QVERIFY(asked);
    QVERIFY(shownWhenAsked);
    QCOMPARE(barWidthWhenAsked, 360); // the bar makes room for Stop beside it
    const QStringList log = t.LogLines();
    const int stopping = int(log.indexOf("Stopping ..."));
    QVERIFY2(stopping > 0, qPrintable(log.join('\n')));
    QCOMPARE(log.mid(stopping), stopped);
    QCOMPARE(log.count("Stopping ..."), 1);
    QVERIFY(!t.window.Control(ControlId::ButtonStop)->isVisible());
    QCOMPARE(t.window.Control(ControlId::ProgressInstall)->width(), 440);
    QVERIFY(t.window.isVisible());

    // The stop was this operation's alone.
    QVERIFY(!t.ctx.tool.stop.Requested());
    PickPort(t, "COM7");
    t.Click(ControlId::ButtonScan);
    QVERIFY2(t.Log().contains("3 network(s) found"), qPrintable(t.Log()));
    QVERIFY(!t.Log().contains("Stopping ..."));
}

void WindowStopTest::stopHiddenAndEscapeIdleAtRest()
{
    StopWindow t;
    QVERIFY(!t.window.IsShown(ControlId::ButtonStop));
    t.loop.StartUp();
    QVERIFY(!t.window.Control(ControlId::ButtonStop)->isVisible());
    QVERIFY(t.window.Control(ControlId::ButtonSend)->isVisible());
    const QString before = t.Log();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(t.Log(), before);
    QVERIFY(!t.ctx.tool.stop.Requested());
    // Nor does an Escape left over from an operation stop the next one.
    t.Click(ControlId::ButtonScan);
    QVERIFY(!t.Log().contains("Stopping ..."));
}

void WindowStopTest::closeDuringInstallAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: the install stops at its next step and the window closes") << true;
    QTest::newRow("No: the install goes on to its end and the window stays") << false;
}

void WindowStopTest::closeDuringInstallAsksFirst()
{
    QFETCH(bool, yes);
    StopWindow t;
    t.loop.StartUp();
    bool posted = false;
    QString title, text;
    t.OnEveryPump([&] {
        if (!posted && t.Log().contains("3/6  Boot loader ...")) {
            posted = true;
            PostCloseRequest(t.window);
            return;
        }
        QMessageBox *box = OpenCloseQuestion(t.window);
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    Start(t, Operation::Install);
    t.pumpTimer.stop();

    QCOMPARE(title, QString("Pico W Wi-Fi Setup"));
    QCOMPARE(text, CloseQuestion);
    const QStringList log = t.LogLines();
    QCOMPARE(log.contains("Stopping ..."), yes);
    QCOMPARE(log.contains("INSTALL STOPPED: stopped by you at step 3/6."), yes);
    if (!yes)
        QVERIFY2(!t.Log().contains("STOPPED") && t.Log().contains("6/6"), qPrintable(t.Log()));
    QCOMPARE(t.window.isVisible(), !yes);
    QVERIFY(!OpenCloseQuestion(t.window));
}

void WindowStopTest::closeDuringAnotherOperationAsksNothing()
{
    StopWindow t;
    t.loop.StartUp();
    bool posted = false;
    bool asked = false;
    t.OnEveryPump([&] {
        asked = asked || OpenCloseQuestion(t.window) || QApplication::activeModalWidget();
        if (!posted && t.Log().contains("Sending to COM7 ...")) {
            posted = true;
            PostCloseRequest(t.window);
        }
    });
    Start(t, Operation::Send);
    t.pumpTimer.stop();
    QVERIFY(posted);
    QVERIFY(!asked);
    QVERIFY(t.LogLines().contains("Stopping ..."));
    QVERIFY(!t.window.isVisible());
}

// The form after an identification holds only what the board found holds: a board without settings
// leaves none of the previous board's; the password typed before is never left for the board found,
// and the password box shows dots again.
void WindowStopTest::formFollowsTheBoard()
{
    StopWindow t;
    t.boards.Remove("COM3");
    t.boards.Add("COM3", Preset::New);
    t.loop.StartUp();
    auto *password = t.Widget<QLineEdit>(ControlId::FieldPassword);
    auto *show = t.Widget<QCheckBox>(ControlId::CheckShowPassword);
    QVERIFY(!show->isChecked());
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    auto form = [&] {
        return QStringList{
            t.window.Text(ControlId::ComboSsid),      t.window.Text(ControlId::FieldServerName),
            t.window.Text(ControlId::FieldIpAddress), t.window.Text(ControlId::FieldMask),
            t.window.Text(ControlId::FieldGateway),   t.window.Text(ControlId::ComboCountry),
            t.window.Text(ControlId::FieldPassword)};
    };
    auto typePasswordShown = [&] {
        password->setText("typed-for-another");
        show->setChecked(true);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
    };

    // The board with settings: they fill the form, and the log asks for the password again.
    t.boards["COM7"].options.wifi->serverName = "kitchen";
    t.boards["COM7"].options.wifi->country = "GB";
    PickPort(t, "COM3");
    typePasswordShown();
    PickPort(t, "COM7");
    QVERIFY2(t.Log().contains("The Pico does not show the password: type it again."), qPrintable(t.Log()));
    const QStringList filled = form();
    QCOMPARE(filled.at(1), QString("kitchen"));
    QCOMPARE(filled.at(5), QString("GB - United Kingdom"));
    QCOMPARE(filled.last(), QString());
    QVERIFY(!show->isChecked());
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    // Then a new board: nothing of the first one stays.
    typePasswordShown();
    PickPort(t, "COM3");
    QVERIFY2(t.Log().contains("The Pico on COM3 has no Wi-Fi settings stored yet."), qPrintable(t.Log()));
    QCOMPARE(form(), (QStringList{"", "", "", "255.255.255.0", "", "None (not sent)", ""}));
    QVERIFY(!show->isChecked());
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

QTEST_MAIN(WindowStopTest)
#include "tst_window_stop.moc"
