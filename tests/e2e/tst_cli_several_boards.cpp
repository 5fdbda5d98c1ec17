// The command line on several boards side by side, over real pseudo-terminals served by
// pico-board-sim: each board's lines whole and prefixed with its port, one board's end never
// another's, the table at the end and the exit status over all of them.
#include "support/board_sim_process.h"

#include <QtTest>

#include <csignal>
#include <memory>

// Starts one simulator per board, hands every link to a single run of the tool as a repeated
// --port, and checks the run from outside: its two output streams and its exit status. The
// data-driven test takes its boards and expected table rows from its _data function, lined up by
// index, and may pull one board out partway. The other test interrupts an install on two boards at
// once. Both read output as it arrives, so that they act only after a given progress line has been
// printed.
class CliSeveralBoardsTest : public QObject {
    Q_OBJECT

private slots:
    void eachBoardEndsOnItsOwn_data();
    void eachBoardEndsOnItsOwn();
    void ctrlCStopsEveryBoard();
};

void CliSeveralBoardsTest::eachBoardEndsOnItsOwn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<QStringList>>("boards"); // each board's simulator arguments
    // Joined with '|' and without the leading port cell. A board that was left or failed has no
    // address, so its entry has two cells, as in "install|failed".
    QTest::addColumn<QStringList>("rows");          // each board's "done", outcome and address cells
    // An index into boards: 2 in the install row is the third board, whose expected cells are
    // "install|failed".
    QTest::addColumn<int>("pulledAfterBoard");      // the board pulled out mid-install, or -1
    // One status for the whole run: the install row expects 1 although its first board is done.
    QTest::addColumn<int>("exitCode");
    const QStringList quick{"--restart-ms", "1500"};
    QTest::newRow("send: the same settings to three boards, the password read once")
        << "send"
        << QList<QStringList>{QStringList{"--preset", "new"} + quick, QStringList{"--preset", "ansi"} + quick,
                              QStringList{"--preset", "configured"} + quick}
        << QStringList{"send|joined|192.168.1.50", "send|joined|192.168.1.50", "send|joined|192.168.1.50"}
        << -1 << 0;
    // The installed board's page is asked for on 127.0.0.1, where nothing answers: no connection
    // leaves this computer.
    QTest::newRow("install: one left for its files, one pulled out, one installed")
        << "install"
        << QList<QStringList>{QStringList{"--preset", "configured", "--refuse-page"} + quick,
                              QStringList{"--preset", "files"}, QStringList{"--preset", "configured"} + quick}
        << QStringList{"install|done|127.0.0.1", "left|Set up the Wi-Fi first.", "install|failed"} << 2 << 1;
}

void CliSeveralBoardsTest::eachBoardEndsOnItsOwn()
{
    QFETCH(QString, command);
    QFETCH(QList<QStringList>, boards);
    QFETCH(QStringList, rows);
    QFETCH(int, pulledAfterBoard);
    QFETCH(int, exitCode);
    // Declared before the QProcess, so when a check fails and returns early the tool is killed
    // before its boards go away.
    std::vector<std::unique_ptr<BoardSimProcess>> sims;
    QStringList ports;
    QStringList arguments{command};
    for (const QStringList &knobs : boards) {
        sims.push_back(std::make_unique<BoardSimProcess>(knobs));
        QVERIFY(sims.back()->Started());
        ports << sims.back()->Link();
        // The ports go in the order of boards, so one index picks the same board in sims, ports
        // and rows.
        arguments << "--port" << sims.back()->Link();
    }
    if (command == "send")
        arguments << "--ssid"
                  << "HomeNet"
                  << "--no-tcp-ports"
                  << "--password-stdin";
    else
        arguments << "--yes";

    QProcess cli;
    cli.start(BinPath("pico-wifi-setup-cli"), arguments);
    QVERIFY(cli.waitForStarted(5000));
    cli.write("garden-2024\n");
    cli.closeWriteChannel();
    QByteArray out;
    // One budget for both waits: if the upload line takes 150 s to appear, 250 s remain for the
    // tool to finish.
    QDeadlineTimer deadline(400000);
    if (pulledAfterBoard >= 0) {
        // The port prefix keeps another board's identical line from matching, and the newline
        // means the line has arrived whole.
        const QByteArray into = (ports.at(pulledAfterBoard) + ":   upload.html  (19072 bytes)\n").toUtf8();
        while (!out.contains(into) && !deadline.hasExpired() && cli.state() == QProcess::Running) {
            cli.waitForReadyRead(200);
            out += cli.readAllStandardOutput();
        }
        // The loop also ends on the deadline or when the tool exits, so the line itself is checked
        // before the board is pulled.
        QVERIFY2(out.contains(into), out.constData());
        sims[size_t(pulledAfterBoard)]->Pull();
    }
    // At least 1 ms, since the remaining time is 0 once the deadline has passed.
    QVERIFY(cli.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime()))));
    out += cli.readAllStandardOutput();
    const QString text = QString::fromUtf8(out);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QCOMPARE(cli.exitCode(), exitCode);
    QCOMPARE(LineUnderNoPort(text, ports), QString());
    QVERIFY(!text.contains("garden-2024") && !err.contains("garden-2024"));
    QVERIFY2(!err.contains('['), qPrintable(err)); // no progress bar for several boards
    for (int i = 0; i < ports.size(); ++i) {
        const QStringList row = TableRowOf(text, ports.at(i));
        QVERIFY2(row.size() >= 3, qPrintable(text.right(600)));
        // mid(1) drops the port cell that the row was looked up by.
        QCOMPARE(row.mid(1).join('|'), rows.at(i));
    }
    // A board left is told on standard error with the install's own reason, under its port.
    if (command == "install")
        QVERIFY2(err.contains(ports.at(1) + ": Set up the Wi-Fi first."), qPrintable(err));
}

void CliSeveralBoardsTest::ctrlCStopsEveryBoard()
{
    BoardSimProcess a({"--preset", "configured", "--restart-ms", "1500"});
    BoardSimProcess b({"--preset", "configured", "--restart-ms", "1500"});
    QVERIFY(a.Started() && b.Started());
    QProcess cli;
    cli.start(BinPath("pico-wifi-setup-cli"), {"install", "--port", a.Link(), "--port", b.Link(), "--yes"});
    QVERIFY(cli.waitForStarted(5000));
    cli.closeWriteChannel();
    QByteArray out;
    QDeadlineTimer deadline(240000);
    const QByteArray intoA = (a.Link() + ":   upload.html  (19072 bytes)\n").toUtf8();
    const QByteArray intoB = (b.Link() + ":   upload.html  (19072 bytes)\n").toUtf8();
    // Both boards must have reached this file before the signal, or the "step 4/6" expected of
    // each below would depend on timing.
    while (!(out.contains(intoA) && out.contains(intoB)) && !deadline.hasExpired() &&
           cli.state() == QProcess::Running) {
        cli.waitForReadyRead(200);
        out += cli.readAllStandardOutput();
    }
    QVERIFY2(out.contains(intoA) && out.contains(intoB), out.constData());
    ::kill(pid_t(cli.processId()), SIGINT);
    QVERIFY(cli.waitForFinished(30000));
    out += cli.readAllStandardOutput();
    // 128 + 2, the shell's convention for a command ended by SIGINT.
    QCOMPARE(cli.exitCode(), 130);
    const QString text = QString::fromUtf8(out);
    // Each board says where it was left.
    for (const QString &port : {a.Link(), b.Link()}) {
        QVERIFY2(text.contains(port + ": INSTALL STOPPED: stopped by you at step 4/6."), qPrintable(text));
        // Cell 2 is the outcome, after port and "done"; value() gives an empty string for a short
        // row, which fails the comparison instead of reading out of range.
        QCOMPARE(TableRowOf(text, port).value(2), QString("stopped"));
    }
}

QTEST_GUILESS_MAIN(CliSeveralBoardsTest)
#include "tst_cli_several_boards.moc"
