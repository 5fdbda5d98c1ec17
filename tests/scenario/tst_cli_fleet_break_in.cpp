// A run over several boards types Ctrl-C into a silent device only where the user named its port:
// among every listed port (--all) it breaks in only where a Pico may be, as the search does, since
// Ctrl-C means something else to another device (a modem, a GPS receiver, a printer).
#include "cli/cli_options.h"
#include "cli/fleet_commands.h"
#include "support/tool_fixture.h"

#include <QtTest>

class CliFleetBreakInTest : public QObject {
    Q_OBJECT

private slots:
    void ctrlCOnlyWhereAPicoMayBe_data();
    void ctrlCOnlyWhereAPicoMayBe();
};

void CliFleetBreakInTest::ctrlCOnlyWhereAPicoMayBe_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("brokenInto"); // the silent device of another vendor got Ctrl-C
    QTest::addColumn<int>("status");
    // Named, the silent port is a board that did not answer: a failure of the run.
    QTest::newRow("detect --all") << "detect" << true << false << 0;
    QTest::newRow("install --all") << "install" << true << false << 0;
    QTest::newRow("install on named ports") << "install" << false << true << 1;
}

void CliFleetBreakInTest::ctrlCOnlyWhereAPicoMayBe()
{
    QFETCH(QString, command);
    QFETCH(bool, all);
    QFETCH(bool, brokenInto);
    QFETCH(int, status);

    ToolFixture f;
    SimulatedBoard &device = f.boards.Add("COM1", SimulatedBoard::Preset::New);
    device.knobs.silent = true;
    device.knobs.usbVendor = UsbVendor::Other;
    SimulatedBoard &pico = f.boards.Add("COM2", SimulatedBoard::Preset::Configured);
    pico.knobs.usbVendor = UsbVendor::RaspberryPi;

    CliOptions options;
    options.command = command;
    options.all = all;
    if (!all)
        options.ports = QStringList{"COM1", "COM2"};
    options.yes = true;
    CliSession cli(f.clock, f.boards, f.portNames, f.pages);
    FleetOutput output;
    const int exitStatus =
        command == "detect" ? RunDetectOnEach(cli, output, options) : RunInstallOnEach(cli, output, options);

    QCOMPARE(device.Written().contains('\x03'), brokenInto);
    QVERIFY(pico.Written().contains("OPTION LIST"));
    QCOMPARE(exitStatus, status);
}

QTEST_GUILESS_MAIN(CliFleetBreakInTest)
#include "tst_cli_fleet_break_in.moc"
