// What the user is told when a port does not open: in the port listing and on every open by name,
// the cause and its fix, never "Is another program using it?" for a board that is not there or a
// user outside the device's group.
#include "discovery/board_search.h"
#include "discovery/port_listing.h"
#include "foundation/tool_context.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "support/fake_page_fetch.h"
#include "support/recording_reporter.h"
#include "support/tool_fixture.h"
#include "wifi/network_scan.h"
#include "window_logic/window_handlers.h"

#include <QtTest>

Q_DECLARE_METATYPE(OpenFailure)

namespace {

const QString DialoutAdvice = "Permission denied: add your user to the group dialout (sudo usermod -aG "
                              "dialout $USER), then log out and in again.";

// The tool on simulated boards, with the port names of a Linux machine whose devices belong to dialout.
struct DialoutFixture : ToolFixture {
    DialoutPortNames names;
    WindowSession onLinux{window, clock, boards, names, pages};
};

// COM3 made not to open for this cause; what is returned holds the port while another program has it.
std::unique_ptr<SerialDevice> MakeCom3Fail(DialoutFixture &f, OpenFailure why)
{
    SimulatedBoard &board = f.boards.Add("COM3");
    if (why == OpenFailure::NoDevice)
        f.boards.Remove("COM3");
    else if (why == OpenFailure::Busy)
        return board.OpenPort();
    else
        f.boards.Refuse("COM3", why);
    return nullptr;
}

} // namespace

class PortAccessTest : public QObject {
    Q_OBJECT

private slots:
    void listingSaysWhyNothingOpened();
    void openByNameSaysWhy_data();
    void openByNameSaysWhy();
    void identifyingADeniedPortSaysWhy();
    void searchSaysWhyAndPointsAtTheFix_data();
    void searchSaysWhyAndPointsAtTheFix();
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
    const auto other = MakeCom3Fail(f, why);
    f.window.SetText(ControlId::ComboComPort, "COM3");
    QCOMPARE(ScanIntoForm(f.onLinux), Outcome::Failed);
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

void PortAccessTest::searchSaysWhyAndPointsAtTheFix_data()
{
    QTest::addColumn<OpenFailure>("why");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("fix");
    QTest::newRow("unplugged") << OpenFailure::NoDevice
                               << "Could not open COM3. There is no such device: is the Pico plugged in?"
                               << "plug the Pico in and name its port";
    QTest::newRow("not in the group")
        << OpenFailure::PermissionDenied << "Could not open COM3. " + DialoutAdvice
        << "sudo usermod -aG dialout $USER, then log out and in again";
    // A port named with --port that another program holds was once taken for no board at all.
    QTest::newRow("held by another program")
        << OpenFailure::Busy << "Could not open COM3. Is another program using it?"
        << "close the program that has COM3 open";
    QTest::newRow("not a serial device")
        << OpenFailure::NotSerial << "Could not open COM3. It is not a serial device."
        << "name the Pico's serial port instead of COM3";
}

// Detect on named ports: a port that does not open says why, and the fix is the next step, not
// another detect that would find the same.
void PortAccessTest::searchSaysWhyAndPointsAtTheFix()
{
    QFETCH(OpenFailure, why);
    QFETCH(QString, line);
    QFETCH(QString, fix);
    DialoutFixture f;
    const auto other = MakeCom3Fail(f, why);
    RecordingReporter reporter;
    ToolContext tool(reporter, f.clock, f.boards, f.names, f.pages);
    BoardConsole console(tool);
    QVERIFY(!SearchForBoard(console, {"COM3"}, {}).found);
    QVERIFY2(reporter.log.contains(line), qPrintable(reporter.log.join('\n')));
    QCOMPARE(reporter.fix, fix);
}

QTEST_GUILESS_MAIN(PortAccessTest)
#include "tst_port_access.moc"
