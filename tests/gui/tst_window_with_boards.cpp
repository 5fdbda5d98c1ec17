// The real window driven as a user would, with simulated boards as its ports on the virtual clock:
// the start-up search, SEND TO PICO, Scan and a pick of another port, through the widgets.
#include "front/window_session.h"
#include "link/board_console.h"
#include "support/tool_fixture.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"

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

    VirtualClock clock;
    SimulatedBoards boards{clock};
    ComPortNames portNames;
    MainWindow window;
    WindowSession ctx{window, clock, boards, portNames};
    WindowEventLoop loop{window, ctx};
};

} // namespace

class WindowWithBoardsTest : public QObject {
    Q_OBJECT

private slots:
    void startUpSendScanAndPortChange();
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
    QVERIFY(!t.ctx.console.IsOpen());
}

QTEST_MAIN(WindowWithBoardsTest)
#include "tst_window_with_boards.moc"
