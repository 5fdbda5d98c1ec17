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
    void installPutsEveryFileOnTheBoard();
    void badUsageIsStatusTwo();
};

void CliEndToEndTest::detectChoosesTheNewBoard()
{
    BoardSimProcess withFiles({"--preset", "files"});
    BoardSimProcess fresh({"--preset", "new"});
    QVERIFY(withFiles.Started() && fresh.Started());
    const ProgramRun run =
        RunProgram("pico-wifi-setup-cli", {"detect", "--port", withFiles.Link(), "--port", fresh.Link()});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n');
    const QString a = withFiles.Link(), b = fresh.Link();
    const QStringList expected{
        "Looking for a Pico on " + a + " ...",
        a + ": a Pico that already has files on it. install refuses it: the install pack is only for a new, "
            "empty Pico.",
        "Looking for a Pico on " + b + " ...",
        b + ": a new Pico (no files except the firmware's own bootcount). The install pack can be used.",
        "",
        "2 Picos found. Selected " + b + ". Check that this is the right one (or name another with --port).",
        "The Pico on " + b + " has no Wi-Fi settings stored yet.",
        "",
        "Asking the Pico to scan for Wi-Fi networks on " + b + " ...",
    };
    QCOMPARE(lines.mid(0, expected.size()), expected);
    // A terminal has no buttons: the window's pointer to SEND TO PICO becomes the command to run.
    for (const char *windowOnly : {"press ", "INSTALL TIMER", "SSID list", "SEND TO PICO"})
        QVERIFY2(!(run.out + run.err).contains(windowOnly), windowOnly);
    QVERIFY(run.err.endsWith("next: pico-wifi-setup-cli send --port " + b + " --ssid NAME\n"));
    // Identification only asks; it changes nothing on either board.
    QCOMPARE(withFiles.State().value("commands").toArray().size(), 2);
}

void CliEndToEndTest::sendStoresTheSettingsAndNeverShowsThePassword()
{
    BoardSimProcess board({"--preset", "new", "--restart-ms", "1500"});
    QVERIFY(board.Started());
    const QString password = "sup3r secret";
    const ProgramRun run = RunProgram("pico-wifi-setup-cli",
                                      {"send", "--port", board.Link(), "--ssid", "Garden Net",
                                       "--server-name", "timer", "--password-stdin"},
                                      (password + "\n").toUtf8());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.out.contains(password));
    QVERIFY(!run.err.contains(password));
    QVERIFY(run.out.contains("> OPTION WIFI \"Garden Net\", \"********\", \"timer\""));
    QVERIFY(run.out.contains("The timer can be installed now."));
    QVERIFY(run.err.endsWith("next: pico-wifi-setup-cli install --port " + board.Link() + " --yes\n"));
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
    QVERIFY(lines.at(1).endsWith(" network(s) found (2.4 GHz only, strongest first):"));
    QVERIFY(lines.at(2).startsWith("  "));
}

void CliEndToEndTest::installPutsEveryFileOnTheBoard()
{
    BoardSimProcess board({"--preset", "configured", "--restart-ms", "1500"});
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"install", "--port", board.Link(), "--yes"});
    QVERIFY2(run.finished, qPrintable(run.out));
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains("DONE. The timer is running. Open the address shown above in a web browser."));
    QVERIFY(run.err.contains("Saved settings and users are kept. Continue?"));
    const QJsonObject files = board.State().value("files").toObject();
    const QJsonObject expected{
        {"updater.bas", 45824},     {"upload.html", 19072}, {"zc.js", 6400},       {"zippw.txt", 128},
        {"busy.html", 384},         {"denied.html", 384},   {"dev.html", 4864},    {"forbidden.html", 384},
        {"globallocked.html", 512}, {"index.html", 4864},   {"ix.js", 13312},      {"lock.js", 384},
        {"locked.html", 512},       {"loggedon.html", 640}, {"login.html", 1152},  {"logout.html", 384},
        {"recipes.html", 2688},     {"recipes.js", 12928},  {"recipes2.js", 3072}, {"setup.html", 2688},
        {"status.html", 8960},      {"styles.css", 10112},  {"tapo.html", 2816},   {"tapo.js", 10240},
        {"tm1.js", 12160},          {"tm2.js", 11776},      {"tm3.js", 7424},      {"users.html", 3072},
        {"timer.bas", 131456},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(files.value(it.key()).toInt(), it.value().toInt());
    QVERIFY(board.State().value("timerRunning").toBool());
}

void CliEndToEndTest::badUsageIsStatusTwo()
{
    const ProgramRun run =
        RunProgram("pico-wifi-setup-cli", {"send", "--port", "x", "--ssid", "n", "--password", "p"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(CliEndToEndTest)
#include "tst_cli_end_to_end.moc"
