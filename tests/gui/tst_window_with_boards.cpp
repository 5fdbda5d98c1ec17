// The real window driven as a user would, with simulated boards as its ports on the virtual clock:
// the start-up search, SEND TO PICO, Scan, a pick of another port, a typed port, INSTALL TIMER,
// through the widgets.
#include "link/board_console.h"
#include "support/fake_page_fetch.h"
#include "support/tool_fixture.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"
#include "window_logic/window_session.h"
#include "window_test_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using Preset = SimulatedBoard::Preset;

namespace {

// The tool as pico-wifi-setup builds it, with simulated boards COM3 (files) and COM7 (new).
struct WindowWithBoards {
    WindowWithBoards()
    {
        boards.Add("COM3", Preset::Files);
        boards.Add("COM7", Preset::New);
    }
    template <typename T> T *Widget(ControlId id) { return qobject_cast<T *>(window.Control(id)); }
    QStringList LogLines() { return Widget<QPlainTextEdit>(ControlId::LogPane)->toPlainText().split('\n'); }
    void Click(ControlId id) { QTest::mouseClick(Widget<QPushButton>(id), Qt::LeftButton); }
    // Types a name into the port box as a user does: the old text selected and typed over.
    void TypePort(const QString &name)
    {
        QComboBox *port = Widget<QComboBox>(ControlId::ComboComPort);
        port->setFocus();
        port->lineEdit()->selectAll();
        QTest::keyClicks(port->lineEdit(), name);
    }
    QStringList Written(const QString &port) { return boards[port].Commands(); }

    VirtualClock clock;
    SimulatedBoards boards{clock};
    ComPortNames portNames{&boards}; // each board's USB serial number as the system would tell it
    MainWindow window;
    FakePageFetch pages{clock};
    WindowSession ctx{window, clock, boards, portNames, pages};
    WindowEventLoop loop{window, ctx};
};

} // namespace

class WindowWithBoardsTest : public QObject {
    Q_OBJECT

private slots:
    void startUpSendScanAndPortChange();
    void detectWithATypedPortFindsTheBoardThere_data();
    void detectWithATypedPortFindsTheBoardThere();
    void focusStaysOnScanWhileItRuns();
    void enterInAFieldPressesSend();
    void installGoesOnlyToTheBoardIdentifiedThere_data();
    void installGoesOnlyToTheBoardIdentifiedThere();
};

void WindowWithBoardsTest::startUpSendScanAndPortChange()
{
    WindowWithBoards t;
    t.loop.StartUp();
    QVERIFY(t.window.isVisible());
    QCOMPARE(t.Widget<QComboBox>(ControlId::ComboComPort)->currentText(), QString("COM7"));
    QVERIFY(t.LogLines().contains("2 Picos found. Selected COM7. Check that this is the right one (or choose "
                                  "another COM port in the list)."));
    QCOMPARE(QApplication::focusWidget(), t.window.Control(ControlId::FieldPassword));
    QVERIFY(!t.window.Control(ControlId::ButtonInstall)->isEnabled());
    QVERIFY(t.window.Control(ControlId::ButtonSend)->isEnabled());

    // SEND TO PICO with an SSID picked from the start-up scan and a password its network refuses:
    // the settings are stored, but the timer would never reach the network.
    auto *ssid = t.Widget<QComboBox>(ControlId::ComboSsid);
    QVERIFY(ssid->count() > 0);
    ssid->setCurrentIndex(ssid->findText("HomeNet"));
    QTest::keyClicks(t.Widget<QLineEdit>(ControlId::FieldPassword), "correct horse");
    t.Click(ControlId::ButtonSend);
    QStringList sent = t.LogLines();
    QCOMPARE(sent.first(), QString("Sending to COM7 ..."));
    QVERIFY(!sent.contains("INSTALL TIMER is now available."));
    QVERIFY(!t.Widget<QPlainTextEdit>(ControlId::LogPane)->toPlainText().contains("correct horse"));
    QCOMPARE(t.boards["COM7"].options.wifi->password, QString("correct horse"));
    QVERIFY(!t.window.Control(ControlId::ButtonInstall)->isEnabled());

    // The password the network takes: the board joins, and the install is offered.
    t.Widget<QLineEdit>(ControlId::FieldPassword)->setText("garden-2024");
    t.Click(ControlId::ButtonSend);
    sent = t.LogLines();
    QCOMPARE(sent.last(), QString("INSTALL TIMER is now available."));
    QVERIFY(!t.Widget<QPlainTextEdit>(ControlId::LogPane)->toPlainText().contains("garden-2024"));
    QCOMPARE(t.boards["COM7"].options.wifi->password, QString("garden-2024"));
    QVERIFY(t.window.Control(ControlId::ButtonInstall)->isEnabled());

    // Scan keeps the SSID text and lists the networks.
    const QString chosenSsid = ssid->currentText();
    t.Click(ControlId::ButtonScan);
    QCOMPARE(ssid->currentText(), chosenSsid);
    QVERIFY(t.LogLines().first().startsWith("Asking the Pico to scan for Wi-Fi networks on COM7"));
    QCOMPARE(QApplication::focusWidget(), t.window.Control(ControlId::ComboSsid));

    // Picking the board with files identifies it and switches INSTALL TIMER off.
    QComboBox *port = t.Widget<QComboBox>(ControlId::ComboComPort);
    port->setFocus();
    QTest::keyClick(port, Qt::Key_Up); // from COM7 to COM3, as a pick from the list
    QCOMPARE(t.LogLines().first(), QString("Reading the settings stored on COM3 ..."));
    QVERIFY(
        t.LogLines().contains("COM3: a Pico that already has files on it. INSTALL TIMER is switched off for "
                              "it: the install pack is only for a new, empty Pico."));
    QVERIFY(!t.window.Control(ControlId::ButtonInstall)->isEnabled());
    QVERIFY(t.window.Control(ControlId::ComboComPort)->isEnabled());
    QVERIFY(!t.ctx.console.port.IsOpen());
}

// The board sits on a port the listing does not offer (a name typed by hand: a symlink, a port
// the system does not report); Detect once searched the listed ports instead and put their name
// back into the box.
void WindowWithBoardsTest::detectWithATypedPortFindsTheBoardThere_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // Enter in the box, else a click of Detect
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("boxAfter");
    // Each after the start-up's search, so each says it searches again.
    const QStringList foundThere{
        "Searching the ports again ...", "Reading the settings stored on PICO-TTY ...",
        "The Pico on PICO-TTY has no Wi-Fi settings stored yet. Fill in the Wi-Fi boxes "
        "and press SEND TO PICO; INSTALL TIMER stays greyed out until the Wi-Fi is set "
        "up.",
        "PICO-TTY: a new Pico (no files except the firmware's own bootcount). The install "
        "pack can be used."};
    QTest::newRow("Enter in the box searches the typed port alone")
        << "pico-tty" << true << foundThere << "pico-tty";
    QTest::newRow("Detect searches the typed port alone") << "PICO-TTY" << false << foundThere << "PICO-TTY";
    QTest::newRow("nothing on the typed port: the listed ports next, below what was said of it")
        << "COM12" << true
        << QStringList{"Searching the ports again ...", "Reading the settings stored on COM12 ...",
                       "Could not open COM12. There is no such device: is the Pico plugged in?",
                       "No Pico answered on COM12.", "Looking for a Pico on COM3 ..."}
        << "COM3";
}

void WindowWithBoardsTest::detectWithATypedPortFindsTheBoardThere()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QStringList, log);
    QFETCH(QString, boxAfter);
    WindowWithBoards t;
    t.boards.Remove("COM7");
    t.boards.Add("PICO-TTY", Preset::New); // not among COM1 to COM99: never listed
    t.loop.StartUp();
    QCOMPARE(t.window.Text(ControlId::ComboComPort), QString("COM3"));
    const size_t listedOpens = t.boards["COM3"].Opens().size();

    t.TypePort(typed);
    if (enter)
        QTest::keyClick(t.Widget<QComboBox>(ControlId::ComboComPort)->lineEdit(), Qt::Key_Return);
    else
        t.Click(ControlId::ButtonDetect);

    QCOMPARE(t.LogLines().mid(0, log.size()), log);
    QCOMPARE(t.window.Text(ControlId::ComboComPort), boxAfter);
    QCOMPARE(t.Widget<QComboBox>(ControlId::ComboComPort)->count(), 1); // Enter added nothing to the list
    const bool foundOnTyped = boxAfter.toUpper() == "PICO-TTY";
    QCOMPARE(t.boards["COM3"].Opens().size() > listedOpens, !foundOnTyped);
    if (foundOnTyped)
        QCOMPARE(t.boards["PICO-TTY"].Commands().mid(0, 2), (QStringList{"OPTION LIST", "FILES"}));
}

// Qt moves the focus off a button that is switched off to the next control in the Tab order: after
// Scan that was the password field, its text selected, so the next key typed replaced the password.
void WindowWithBoardsTest::focusStaysOnScanWhileItRuns()
{
    WindowWithBoards t;
    t.loop.StartUp();
    auto *password = t.Widget<QLineEdit>(ControlId::FieldPassword);
    password->setText("garden-2024");
    QList<QWidget *> focused;
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, [&](QWidget *, QWidget *now) { focused.append(now); });
    t.Click(ControlId::ButtonScan);
    QObject::disconnect(watch); // the window's own end moves the focus too
    QVERIFY(t.LogLines().first().startsWith("Asking the Pico to scan for Wi-Fi networks on COM7"));
    QVERIFY(!focused.contains(password));
    QCOMPARE(password->selectedText(), QString());
    QCOMPARE(password->text(), QString("garden-2024"));
    QCOMPARE(QApplication::focusWidget(), t.window.Control(ControlId::ComboSsid)); // where a scan leads
}

// SEND TO PICO is the window's default button: Enter in a field sends the form.
void WindowWithBoardsTest::enterInAFieldPressesSend()
{
    WindowWithBoards t;
    t.loop.StartUp();
    t.Widget<QComboBox>(ControlId::ComboSsid)->setEditText("HomeNet");
    auto *password = t.Widget<QLineEdit>(ControlId::FieldPassword);
    password->setFocus();
    QTest::keyClicks(password, "garden-2024");
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(t.LogLines().first(), QString("Sending to COM7 ..."));
    QCOMPARE(t.LogLines().last(), QString("INSTALL TIMER is now available."));
    QCOMPARE(t.boards["COM7"].options.wifi->password, QString("garden-2024"));
}

// The window once installed on what it had found earlier: a port typed since, or another board
// plugged in under the name identified. Either is identified first, and a board with files of its
// own gets nothing but OPTION LIST and FILES.
void WindowWithBoardsTest::installGoesOnlyToTheBoardIdentifiedThere_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a port typed after the search") << "typed";
    QTest::newRow("another board under the name identified") << "swapped";
}

void WindowWithBoardsTest::installGoesOnlyToTheBoardIdentifiedThere()
{
    QFETCH(QString, change);
    WindowWithBoards t;
    t.boards.Remove("COM7");
    t.boards.Add("COM7", Preset::Configured).knobs.usbSerialNumber = "E6614C311B2C3D4E";
    t.boards["COM3"].knobs.usbSerialNumber = "E6614C3100000003";
    t.loop.StartUp();
    QCOMPARE(t.window.Text(ControlId::ComboComPort), QString("COM7"));
    QVERIFY(t.window.Control(ControlId::ButtonInstall)->isEnabled()); // a new board with Wi-Fi settings

    QString target = "COM3";
    if (change == "typed") {
        t.TypePort("COM3");
    } else {
        target = "COM7";
        t.boards.Remove("COM7");
        SimulatedBoard &other = t.boards.Add("COM7", Preset::Files);
        other.knobs.usbSerialNumber = "E6614C3100000009";
    }
    const QStringList before = t.Written(target);
    QString refusal, title;
    AnswerNextMessageBox([&](QMessageBox &box) {
        refusal = box.text();
        title = box.windowTitle();
        return QMessageBox::Ok;
    });
    t.Click(ControlId::ButtonInstall);
    QCOMPARE(title, QString("Pico W Wi-Fi Setup"));

    QCOMPARE(t.LogLines().first(), "Reading the settings stored on " + target + " ...");
    QVERIFY2(!refusal.isEmpty(), qPrintable(t.LogLines().join('\n')));
    QVERIFY2(!refusal.contains("Continue?"), qPrintable(refusal)); // a refusal, not the install's question
    const QStringList written = t.Written(target).mid(before.size());
    QCOMPARE(written.filter("OPTION LIST").size(), 1);
    QVERIFY2(written.filter(QRegularExpression("FLASH (ERASE|OVERWRITE)|^NEW$|AUTORUN|XMODEM")).isEmpty(),
             qPrintable(written.join(" | ")));
    QVERIFY(!t.window.Control(ControlId::ButtonInstall)->isEnabled());
}

QTEST_MAIN(WindowWithBoardsTest)
#include "tst_window_with_boards.moc"
