// The command line's exit status on each path of detect, scan, send and install, as its help says
// it: 0 on success, 1 when the operation did not succeed, 2 for bad usage (settings that break a
// rule are typed options to change), on simulated boards.
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "support/tool_fixture.h"

#include <QtTest>

using Preset = SimulatedBoard::Preset;

namespace {

// What is wrong with the board the command runs against.
enum class Fault {
    None,
    NoBoard,         // nothing on the port
    ScanFails,       // its Wi-Fi chip does not start a scan
    NoNetworks,      // no network in reach
    ProgramPrompt,   // a program at INPUT "> " that Ctrl-C does not stop
    WrongPassword,   // the network refuses the password sent
    WithoutWifi,     // no Wi-Fi settings stored (for the install)
    HoldsUsersFiles, // files of the user's (for the install)
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class CliExitStatusTest : public QObject {
    Q_OBJECT

private slots:
    void exitStatus_data();
    void exitStatus();
    void passwordAskedOnlyForOptionsThatKeepTheRules_data();
    void passwordAskedOnlyForOptionsThatKeepTheRules();
};

void CliExitStatusTest::exitStatus_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("extra"); // send's options beyond --port COM3 --ssid HomeNet
    QTest::addColumn<int>("status");

    const QStringList none;
    QTest::newRow("detect: board found and networks listed") << "detect" << Fault::None << none << 0;
    QTest::newRow("detect: no Pico answered") << "detect" << Fault::NoBoard << none << 1;
    QTest::newRow("detect: found, but its scan failed, taken for a success")
        << "detect" << Fault::ScanFails << none << 1;
    QTest::newRow("detect: found, but no network listed, taken for a success")
        << "detect" << Fault::NoNetworks << none << 1;
    QTest::newRow("scan: networks listed") << "scan" << Fault::None << none << 0;
    QTest::newRow("scan: the scan failed") << "scan" << Fault::ScanFails << none << 1;
    QTest::newRow("scan: a program's prompt that Ctrl-C does not stop")
        << "scan" << Fault::ProgramPrompt << none << 1;
    QTest::newRow("send: stored and joined") << "send" << Fault::None << none << 0;
    QTest::newRow("send: an address that breaks a rule, taken for a failed send, not bad usage")
        << "send" << Fault::None << QStringList{"ip", "192.168.1.300"} << 2;
    QTest::newRow("send: an unknown country code")
        << "send" << Fault::None << QStringList{"country", "QQ"} << 2;
    QTest::newRow("send: stored, but the network refused the password")
        << "send" << Fault::WrongPassword << none << 1;
    QTest::newRow("send: a program's prompt that Ctrl-C does not stop")
        << "send" << Fault::ProgramPrompt << none << 1;
    QTest::newRow("install: no Pico answered") << "install" << Fault::NoBoard << none << 1;
    QTest::newRow("install: refused without Wi-Fi settings") << "install" << Fault::WithoutWifi << none << 1;
    QTest::newRow("install: refused on a board with the user's files")
        << "install" << Fault::HoldsUsersFiles << none << 1;
}

void CliExitStatusTest::exitStatus()
{
    QFETCH(QString, command);
    QFETCH(Fault, fault);
    QFETCH(QStringList, extra);
    QFETCH(int, status);

    ToolFixture f;
    if (fault != Fault::NoBoard) {
        SimulatedBoard &board =
            f.boards.Add("COM3", fault == Fault::HoldsUsersFiles ? Preset::Files : Preset::New);
        if (fault != Fault::WithoutWifi)
            board.options.wifi =
                SimulatedBoard::WifiSettings{"HomeNet", "garden-2024", "", "", "", "", "", 2};
        board.knobs.scanFails = fault == Fault::ScanFails;
        if (fault == Fault::NoNetworks)
            board.knobs.networks.clear();
        if (fault == Fault::ProgramPrompt) {
            board.knobs.programPrompt = "> ";
            board.knobs.ignoresCtrlC = true;
            board.StartProgram();
        }
    }
    CliOptions options;
    options.command = command;
    options.ports = QStringList{"COM3"};
    options.ssid = "HomeNet";
    for (int i = 0; i + 1 < extra.size(); i += 2)
        (extra.at(i) == "ip" ? options.ipAddress : options.country) = extra.at(i + 1);
    if (!options.ipAddress.isEmpty())
        options.gateway = "192.168.1.1";
    const QString password = fault == Fault::WrongPassword ? "not-the-password" : "garden-2024";
    CliSession cli(f.clock, f.boards, f.portNames, f.pages);
    cli.reporter.SetQuestionAnswerer([] { return true; });

    int exitStatus = -1;
    if (command == "detect")
        exitStatus = RunDetect(cli, options);
    else if (command == "scan")
        exitStatus = RunScan(cli, options);
    else if (command == "send")
        exitStatus = RunSend(cli, options, [&password](QString &typed) {
            typed = password;
            return true;
        });
    else
        exitStatus = RunInstall(cli, options);
    QCOMPARE(exitStatus, status);
}

// A send's options are checked before the password is asked: a mistake in them would otherwise
// cost the password typed for nothing (and at a prompt the next command line typed became it). The
// password's own rules can only be checked once it is in.
void CliExitStatusTest::passwordAskedOnlyForOptionsThatKeepTheRules_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("status");
    QTest::newRow("a form that keeps the rules") << "HomeNet"
                                                 << ""
                                                 << "garden-2024" << true << 0;
    QTest::newRow("an unknown country code") << "HomeNet"
                                             << "QQ"
                                             << "garden-2024" << false << 2;
    QTest::newRow("an SSID over 32 characters") << QString(33, 'a') << ""
                                                << "garden-2024" << false << 2;
    QTest::newRow("no SSID") << ""
                             << ""
                             << "garden-2024" << false << 2;
    QTest::newRow("a password too short, told once it is in") << "HomeNet"
                                                              << ""
                                                              << "short" << true << 2;
    QTest::newRow("no password (Ctrl-D)") << "HomeNet"
                                          << "" << QString() << true << 2;
}

void CliExitStatusTest::passwordAskedOnlyForOptionsThatKeepTheRules()
{
    QFETCH(QString, ssid);
    QFETCH(QString, country);
    QFETCH(QString, password);
    QFETCH(bool, asked);
    QFETCH(int, status);
    ToolFixture f;
    f.boards.Add("COM3", Preset::New);
    CliOptions options;
    options.command = "send";
    options.ports = QStringList{"COM3"};
    options.ssid = ssid;
    options.country = country;
    CliSession cli(f.clock, f.boards, f.portNames, f.pages);
    bool wasAsked = false;
    const int exitStatus = RunSend(cli, options, [&](QString &typed) {
        wasAsked = true;
        typed = password;
        return !password.isNull();
    });
    QCOMPARE(wasAsked, asked);
    QCOMPARE(exitStatus, status);
    // Nothing reached the board for a form refused before the password.
    if (!asked)
        QVERIFY(f.boards["COM3"].Opens().empty());
}

QTEST_GUILESS_MAIN(CliExitStatusTest)
#include "tst_cli_exit_status.moc"
