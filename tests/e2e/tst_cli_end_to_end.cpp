// The command-line tool in real time, through Qt SerialPort, over real pseudo-terminals served by
// pico-board-sim: what a user with a board on a USB port gets, short of the board itself.
#include "support/board_sim_process.h"
#include "support/install_pack_sizes.h"

#include <QJsonArray>
#include <QtTest>

#include <csignal>

class CliEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void detectChoosesTheNewBoard();
    void sendStoresTheSettingsAndNeverShowsThePassword();
    void sendFailsWhenTheBoardRefusesOrKeepsItsSettings_data();
    void sendFailsWhenTheBoardRefusesOrKeepsItsSettings();
    void sendFailsWhenTheLineLooksAsBefore();
    void sendStoredButNotJoinedExitsOne();
    void scanListsNetworksStrongestFirst();
    void installPutsEveryFileOnTheBoard();
    void installWithThePageUnreachableStillSucceeds();
    void installYesLeavesAProgramInSlot1Alone();
    void ctrlCStopsTheInstallAndTheNextOneFinishesIt();
    void badUsageIsStatusTwo_data();
    void badUsageIsStatusTwo();
    void boardSimulatorKeepsTheFilesItIsGiven();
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
    // Identification only asks (OPTION LIST, FILES, what is in memory and flash); it changes nothing.
    QCOMPARE(withFiles.State().value("commands").toArray().size(), 3);
}

// A board whose console puts cursor, colour and window-title sequences before every prompt, as a
// real MMBasic does: none of it reaches the user's terminal, which it would rename.
void CliEndToEndTest::sendStoresTheSettingsAndNeverShowsThePassword()
{
    BoardSimProcess board({"--preset", "ansi", "--restart-ms", "1500", "--join-connects-ms", "2000"});
    QVERIFY(board.Started());
    const QString password = "garden-2024";
    const ProgramRun run = RunProgram("pico-wifi-setup-cli",
                                      {"send", "--port", board.Link(), "--ssid", "HomeNet", "--server-name",
                                       "timer", "--ip", "192.168.001.020", "--mask", "255.255.255.0",
                                       "--gateway", "192.168.1.1", "--password-stdin"},
                                      (password + "\n").toUtf8());
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY(!run.out.contains(password));
    QVERIFY(!run.err.contains(password));
    QVERIFY(!run.out.contains(QChar(0x1B)));
    QVERIFY(run.out.contains("> OPTION WIFI \"HomeNet\", \"********\", \"timer\", \"192.168.1.20\""));
    const QStringList lines = run.out.split('\n');
    // The board joined: its address is known, so the start-up messages need no looking for.
    const int done = lines.indexOf("Done.");
    QVERIFY2(done > 0, qPrintable(run.out));
    QVERIFY(!run.out.contains("Look for the Wi-Fi line"));
    QCOMPARE(lines.value(done + 1), "The Pico joined \"HomeNet\" and has the address 192.168.1.20.");
    QVERIFY(run.out.contains("The timer can be installed now."));
    QVERIFY(run.err.endsWith("next: pico-wifi-setup-cli install --port " + board.Link() + " --yes\n"));
    const QString options = board.State().value("optionList").toString();
    QVERIFY(options.contains("OPTION WIFI HomeNet, ***********, timer, 192.168.1.20"));
    QVERIFY(options.contains("OPTION TCP SERVER PORT 80, 20000"));
    QVERIFY(!options.contains(password));
}

void CliEndToEndTest::sendFailsWhenTheBoardRefusesOrKeepsItsSettings_data()
{
    QTest::addColumn<QStringList>("knobs");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("OPTION WIFI answered with an error")
        << QStringList{"--refuse-wifi"}
        << "The Pico refused the command (Error : Invalid argument), so nothing "
           "was confirmed. Check the settings and try again.";
    QTest::newRow("older firmware keeps the earlier settings")
        << QStringList{"--preset", "configured", "--keep-old-wifi"}
        << "WARNING: the Pico holds \"OPTION WIFI HomeNet, ***********, PICOE6614104032\", not the settings "
           "just sent, so the setting was NOT confirmed. Check it by hand in a terminal.";
}

void CliEndToEndTest::sendFailsWhenTheBoardRefusesOrKeepsItsSettings()
{
    QFETCH(QStringList, knobs);
    QFETCH(QString, verdict);
    BoardSimProcess board(knobs + QStringList{"--restart-ms", "1500"});
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram(
        "pico-wifi-setup-cli",
        {"send", "--port", board.Link(), "--ssid", "Garden Net", "--no-tcp-ports", "--password-stdin"},
        QByteArray("sup3r secret\n"));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.split('\n').contains(verdict), qPrintable(run.out));
    QVERIFY(!run.out.contains("Done."));
    QVERIFY(!run.out.contains("sup3r"));
}

// A password the network does not take: the board stores it, restarts, and never joins. That is no
// success, and the way on is to check the password and send again, not to install.
void CliEndToEndTest::sendStoredButNotJoinedExitsOne()
{
    BoardSimProcess board({"--restart-ms", "1500", "--join-connects-ms", "1000"});
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram(
        "pico-wifi-setup-cli",
        {"send", "--port", board.Link(), "--ssid", "HomeNet", "--no-tcp-ports", "--password-stdin"},
        QByteArray("not-the-password\n"));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains("The Pico stored the settings but could not join \"HomeNet\": the network "
                              "refused the password."),
             qPrintable(run.out));
    QVERIFY(!run.out.contains("Done."));
    QVERIFY(!run.out.contains("The timer can be installed now."));
    QVERIFY2(run.err.endsWith("next: pico-wifi-setup-cli send --port " + board.Link() + " --ssid NAME\n"),
             qPrintable(run.err));
}

// The board holds HomeNet with an 11-character password and keeps it; the new password has 11
// characters too, so OPTION LIST reads as before, and the board, whose network is not in reach now,
// cannot show that it joined with the new one.
void CliEndToEndTest::sendFailsWhenTheLineLooksAsBefore()
{
    BoardSimProcess board({"--preset", "configured", "--keep-old-wifi", "--no-ip-info", "--restart-ms",
                           "1500", "--network", "Elsewhere:other-pass", "--connect-timeout-ms", "3000"});
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram(
        "pico-wifi-setup-cli",
        {"send", "--port", board.Link(), "--ssid", "HomeNet", "--no-tcp-ports", "--password-stdin"},
        QByteArray("garden-2025\n"));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.out.split('\n');
    QVERIFY2(lines.contains(
                 "WARNING: OPTION LIST shows the same Wi-Fi line as before the send and the Pico did not "
                 "show that it joined \"HomeNet\", so the board's settings could not be confirmed (a "
                 "new password of the same length looks the same there). Check them by hand in a "
                 "terminal."),
             qPrintable(run.out));
    QVERIFY(!run.out.contains("Done."));
    QVERIFY(!run.out.contains("garden-2025"));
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
    // The firmware's receiver; it refuses block 7 of updater.bas ten times, so the first attempt
    // fails and must leave the board at its prompt for the second. Its web server answers on
    // 127.0.0.1, on the port its OPTION LIST shows.
    BoardSimProcess board({"--preset", "configured", "--restart-ms", "1500", "--refuse-block",
                           "updater.bas:7:10", "--serve-page"});
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"install", "--port", board.Link(), "--yes"});
    QVERIFY2(run.finished, qPrintable(run.out));
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains(
        "  Block 7 of 358 was not accepted after 10 tries.\n  trying updater.bas again ..."));
    QVERIFY(run.out.contains("DONE. The timer is running. Open the address shown above in a web browser."));
    // The page the install put there, as WEB TRANSMIT PAGE sends it: 4,864 bytes and four it adds.
    static const QRegularExpression answers(
        "\nThe timer's page answers at http://127\\.0\\.0\\.1:\\d+/ \\(index\\.html, 4,868 bytes\\)\\.\n$");
    QVERIFY2(answers.match(run.out).hasMatch(), qPrintable(run.out.right(300)));
    // --yes answered the question before it was asked: none is printed.
    QVERIFY2(!run.err.contains("Continue?"), qPrintable(run.err));
    const QJsonObject files = board.State().value("files").toObject();
    for (const auto &[name, size] : PackFileSizes())
        QCOMPARE(files.value(name).toInt(), size);
    QVERIFY(board.State().value("timerRunning").toBool());
}

// A timer this computer cannot reach is said so after DONE; the install is still a success.
void CliEndToEndTest::installWithThePageUnreachableStillSucceeds()
{
    BoardSimProcess board({"--preset", "configured", "--restart-ms", "500", "--refuse-page"});
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"install", "--port", board.Link(), "--yes"});
    QVERIFY2(run.finished, qPrintable(run.out));
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    static const QRegularExpression notReached(
        "\nDONE\\. The timer is running\\. Open the address shown above in a web browser\\.\n"
        "This computer could not reach http://127\\.0\\.0\\.1:\\d+/ \\(is it on the same network as the "
        "Pico\\?\\)\n$");
    QVERIFY2(notReached.match(run.out).hasMatch(), qPrintable(run.out.right(300)));
}

// A board with no files but a program of the user's in flash slot 1 is no new board: install --yes
// refuses it before anything that erases reaches it, and exits 1.
void CliEndToEndTest::installYesLeavesAProgramInSlot1Alone()
{
    BoardSimProcess board({"--preset", "configured", "--restart-ms", "1500", "--slot", "1:' garden lights"});
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"install", "--port", board.Link(), "--yes"});
    QVERIFY2(run.finished, qPrintable(run.out));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(board.Link() + ": a Pico that already holds a program in flash slot 1. install "
                                             "refuses it: the install pack is only for a new, empty Pico."),
             qPrintable(run.out));
    QVERIFY2(
        run.err.contains("This Pico already holds a program in flash slot 1, so the install pack cannot be "
                         "used on it. The install is only for a new, empty Pico."),
        qPrintable(run.err));
    const QJsonObject state = board.State();
    QStringList commands;
    for (const QJsonValue &command : state.value("commands").toArray())
        commands << command.toString();
    for (const char *erasing : {"OPTION AUTORUN OFF", "FLASH ERASE ALL", "NEW"})
        QVERIFY2(!commands.contains(erasing), qPrintable(commands.join('\n')));
    QCOMPARE(state.value("flashSlot1").toString(), QString(" Slot 1 in use: \"' garden lights\""));
}

// Ctrl-C during the file transfers: the install stops at once with one stop line and status 130,
// and the board is at its prompt, not inside a receiver that would take the next commands as data.
// Then what the stop line says works: install again goes over the files the first one left and
// finishes.
void CliEndToEndTest::ctrlCStopsTheInstallAndTheNextOneFinishesIt()
{
    // The page check after DONE is refused on 127.0.0.1, not sent to a real network's address.
    BoardSimProcess board({"--preset", "configured", "--restart-ms", "1500", "--refuse-page"});
    QVERIFY(board.Started());
    QProcess cli;
    cli.start(BinPath("pico-wifi-setup-cli"), {"install", "--port", board.Link(), "--yes"});
    QVERIFY(cli.waitForStarted(5000));
    cli.closeWriteChannel();
    QByteArray out;
    QDeadlineTimer deadline(240000);
    while (!out.contains("  upload.html  (19072 bytes)\n") && !deadline.hasExpired() &&
           cli.state() == QProcess::Running) {
        cli.waitForReadyRead(200);
        out += cli.readAllStandardOutput();
    }
    QVERIFY2(out.contains("  upload.html  (19072 bytes)\n"), out.constData());
    QTest::qWait(300); // into the transfer
    QElapsedTimer stopping;
    stopping.start();
    ::kill(pid_t(cli.processId()), SIGINT);
    QVERIFY(cli.waitForFinished(30000));
    out += cli.readAllStandardOutput();
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 130);
    QVERIFY2(stopping.elapsed() < 20000, qPrintable(QString::number(stopping.elapsed())));
    const QString text = QString::fromUtf8(out);
    QCOMPARE(text.count("INSTALL STOPPED"), 1);
    QVERIFY2(text.contains("\nINSTALL STOPPED: stopped by you at step 4/6.\n"
                           "The Pico is at its prompt, with only some of the files on it.\n"
                           "Run install again to finish: the install starts over and replaces what this one "
                           "put on the Pico.\n"),
             qPrintable(text));
    QVERIFY(!text.contains("zc.js"));
    QTRY_VERIFY_WITH_TIMEOUT(board.State().value("atPrompt").toBool(), 5000);
    QCOMPARE(board.State().value("files").toObject().value("updater.bas").toInt(), 45824);

    const ProgramRun again = RunProgram("pico-wifi-setup-cli", {"install", "--port", board.Link(), "--yes"});
    QVERIFY2(again.finished, qPrintable(again.out));
    QVERIFY2(again.exitCode == 0, qPrintable(again.out + again.err));
    QVERIFY2(again.out.contains(board.Link() +
                                ": a Pico from an earlier install that did not finish (it holds "
                                "only files of the install pack). The install can finish it: it "
                                "asks you to confirm first.\n"),
             qPrintable(again.out));
    QVERIFY2(!again.err.contains("Continue?"), qPrintable(again.err)); // --yes: no question printed
    QVERIFY(again.out.contains("DONE. The timer is running. Open the address shown above in a web browser."));
    const QJsonObject files = board.State().value("files").toObject();
    QCOMPARE(files.value("upload.html").toInt(), 19072);
    QCOMPARE(files.value("timer.bas").toInt(), 131456);
    QVERIFY(board.State().value("timerRunning").toBool());
}

void CliEndToEndTest::badUsageIsStatusTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said"); // the start of standard error
    QTest::newRow("an option the command does not take")
        << QStringList{"send", "--port", "x", "--ssid", "n", "--password", "p"} << "pico-wifi-setup-cli: ";
    // Nobody at a terminal could answer the install's question; the board is not even opened.
    QTest::newRow("install without --yes and no terminal")
        << QStringList{"install", "--port", "x"}
        << "Not confirmed: add --yes to install without a question.\n";
}

void CliEndToEndTest::badUsageIsStatusTwo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith(said), qPrintable(run.err));
}

void CliEndToEndTest::boardSimulatorKeepsTheFilesItIsGiven()
{
    const ProgramRun help = RunProgram("pico-board-sim", {"--help"});
    QCOMPARE(help.exitCode, 0);
    for (const char *word :
         {"ansi", "configured", "--refuse-wifi", "--keep-old-wifi", "--files-line-ms", "--join-connects-ms",
          "--no-ip-info", "--state", "--slot", "--program", "--program-file", "--file"})
        QVERIFY2(help.out.contains(word), word);

    QTemporaryDir dir;
    const QString notALink = dir.filePath("notes.txt");
    const QString malformed = dir.filePath("state.json");
    for (const QString &path : {notALink, malformed}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ kept as it is");
    }
    const ProgramRun overLink = RunProgram("pico-board-sim", {"--link", notALink}, {}, 10000);
    QCOMPARE(overLink.exitCode, 1);
    const ProgramRun badState =
        RunProgram("pico-board-sim", {"--link", dir.filePath("board"), "--state", malformed}, {}, 10000);
    QCOMPARE(badState.exitCode, 1);
    QVERIFY(badState.err.contains("cannot load the state file"));
    for (const QString &path : {notALink, malformed}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{ kept as it is"));
    }
}

QTEST_GUILESS_MAIN(CliEndToEndTest)
#include "tst_cli_end_to_end.moc"
