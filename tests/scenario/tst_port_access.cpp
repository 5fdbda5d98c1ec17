// What the user is told when a port does not open: in the port listing and on every open by name,
// the cause and its fix, never "Is another program using it?" for a board that is not there or a
// user outside the device's group.
#include "discovery/port_listing.h"
#include "foundation/tool_context.h"
#include "front/board_session.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "support/tool_fixture.h"
#include "wifi/network_scan.h"

#include <QtTest>

Q_DECLARE_METATYPE(OpenFailure)

namespace {

const QString DialoutAdvice = "Permission denied: add your user to the group dialout (sudo usermod -aG "
                              "dialout $USER), then log out and in again.";

// The tool on simulated boards, with the port names of a Linux machine whose devices belong to dialout.
struct DialoutFixture : ToolFixture {
    DialoutPortNames names;
    WindowSession onLinux{window, clock, boards, names};
};

} // namespace

class PortAccessTest : public QObject {
    Q_OBJECT

private slots:
    void listingSaysWhyNothingOpened();
    void openByNameSaysWhy_data();
    void openByNameSaysWhy();
    void identifyingADeniedPortSaysWhy();
};

void PortAccessTest::listingSaysWhyNothingOpened()
{
    DialoutFixture f;
    f.boards.Add("COM3");
    f.boards.Refuse("COM3", OpenFailure::PermissionDenied);
    f.boards.Add("COM4");
    f.boards.Refuse("COM4", OpenFailure::PermissionDenied);
    SimulatedBoard &held = f.boards.Add("COM5");
    const auto other = held.OpenPort(); // another program has it
    ListComPorts(f.onLinux);
    QCOMPARE(
        f.window.Log(),
        (QStringList{"No free COM port found. Plug the Pico in, close other terminal programs, then press "
                     "Detect.",
                     "COM3, COM4 cannot be opened. " + DialoutAdvice,
                     "COM5 cannot be opened: another program has it open."}));
}

void PortAccessTest::openByNameSaysWhy_data()
{
    QTest::addColumn<OpenFailure>("why");
    QTest::addColumn<QString>("line");
    QTest::newRow("unplugged") << OpenFailure::NoDevice
                               << "Could not open COM3. There is no such device: is the Pico plugged in?";
    QTest::newRow("not in the group")
        << OpenFailure::PermissionDenied << "Could not open COM3. " + DialoutAdvice;
    QTest::newRow("held by another program")
        << OpenFailure::Busy << "Could not open COM3. Is another program using it?";
    QTest::newRow("not a serial device")
        << OpenFailure::NotSerial << "Could not open COM3. It is not a serial device.";
}

void PortAccessTest::openByNameSaysWhy()
{
    QFETCH(OpenFailure, why);
    QFETCH(QString, line);
    DialoutFixture f;
    SimulatedBoard &board = f.boards.Add("COM3");
    std::unique_ptr<SerialDevice> other;
    if (why == OpenFailure::NoDevice)
        f.boards.Remove("COM3");
    else if (why == OpenFailure::Busy)
        other = board.OpenPort();
    else
        f.boards.Refuse("COM3", why);
    f.window.SetText(ControlId::ComboComPort, "COM3");
    QCOMPARE(ScanIntoForm(f.onLinux, false), Outcome::Failed);
    QCOMPARE(f.window.Log().last(), line);
}

// The command line's install identifies the port first: a denied port must say so there too.
void PortAccessTest::identifyingADeniedPortSaysWhy()
{
    DialoutFixture f;
    f.boards.Add("COM3");
    f.boards.Refuse("COM3", OpenFailure::PermissionDenied);
    QCOMPARE(IdentifyPort(f.onLinux, "COM3"), Outcome::Failed);
    QCOMPARE(f.window.Log(),
             (QStringList{"Reading the settings stored on COM3 ...", "Could not open COM3. " + DialoutAdvice,
                          "No Pico answered on COM3."}));
}

QTEST_GUILESS_MAIN(PortAccessTest)
#include "tst_port_access.moc"
