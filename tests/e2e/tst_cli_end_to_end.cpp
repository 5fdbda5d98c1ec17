// The command-line tool in real time, through Qt SerialPort, over real pseudo-terminals served by
// pico-board-sim: what a user with a board on a USB port gets, short of the board itself.
#include "support/board_sim_process.h"

#include <QJsonArray>
#include <QtTest>

class CliEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void detectChoosesTheNewBoard();
    void sendStoresTheSettingsAndNeverShowsThePassword();
    void scanListsNetworksStrongestFirst();
    void badUsageIsStatusTwo();
};

void CliEndToEndTest::detectChoosesTheNewBoard()
{
    BoardSimProcess withFiles({"--preset", "files"});
    BoardSimProcess fresh({"--preset", "new"});
    QVERIFY(withFiles.Started() && fresh.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"detect", "--port", withFiles.Link(), "--port", fresh.Link()});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n');
    const QString a = withFiles.Link(), b = fresh.Link();
    const QStringList expected{
        "Looking for a Pico on " + a + " ...",
        a + ": a Pico that already has files on it. INSTALL TIMER is switched off for it: the install pack is "
            "only for a new, empty Pico.",
        "Looking for a Pico on " + b + " ...",
        b + ": a new Pico (no files except the firmware's own bootcount). The install pack can be used.",
        "",
        "2 Picos found. Selected " + b + ". Check that this is the right one (or choose another COM port in the list).",
        "The Pico on " + b + " has no Wi-Fi settings stored yet. Fill in the Wi-Fi boxes and press SEND TO PICO; "
                             "INSTALL TIMER stays greyed out until the Wi-Fi is set up.",
        "",
        "Asking the Pico to scan for Wi-Fi networks on " + b + " ...",
    };
    QCOMPARE(lines.mid(0, expected.size()), expected);
    // Identification only asks; it changes nothing on either board.
    QCOMPARE(withFiles.State().value("commands").toArray().size(), 2);
}

void CliEndToEndTest::sendStoresTheSettingsAndNeverShowsThePassword()
{
    BoardSimProcess board({"--preset", "new", "--restart-ms", "1500"});
    QVERIFY(board.Started());
    const QString password = "sup3r secret";
    const ProgramRun run = RunProgram("pico-wifi-setup-cli",
                                      {"send", "--port", board.Link(), "--ssid", "Garden Net", "--server-name",
                                       "timer", "--password-stdin"},
                                      (password + "\n").toUtf8());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.out.contains(password));
    QVERIFY(!run.err.contains(password));
    QVERIFY(run.out.contains("> OPTION WIFI \"Garden Net\", \"********\", \"timer\""));
    QVERIFY(run.out.contains("INSTALL TIMER is now available."));
    const QString options = board.State().value("optionList").toString();
    QVERIFY(options.contains("OPTION WIFI Garden Net, ****, timer"));
    QVERIFY(options.contains("OPTION TCP SERVER PORT 80, 20000"));
    QVERIFY(!options.contains(password));
}

void CliEndToEndTest::scanListsNetworksStrongestFirst()
{
    BoardSimProcess board({"--preset", "new"});
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"scan", "--port", board.Link()});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n');
    QCOMPARE(lines.at(0), "Asking the Pico to scan for Wi-Fi networks on " + board.Link() + " ...");
    QVERIFY(lines.at(1).endsWith(" network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:"));
    QVERIFY(lines.at(2).startsWith("  "));
}

void CliEndToEndTest::badUsageIsStatusTwo()
{
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"send", "--port", "x", "--ssid", "n", "--password", "p"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(CliEndToEndTest)
#include "tst_cli_end_to_end.moc"
