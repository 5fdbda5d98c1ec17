// An install stopped with Ctrl-C while it sends the files, on the board's own firmware; then the
// board is unplugged and plugged in again (its flash kept) and installed on a second time.
#include "emulated_board.h"
#include "support/board_sim_process.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class FirmwareStoppedInstallTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_EMULATED_BOARD(); }
    void stoppedAtStepFourThenInstalledAgain();
};

void FirmwareStoppedInstallTest::stoppedAtStepFourThenInstalledAgain()
{
    QTemporaryDir flash;
    const QString image = flash.filePath("flash.bin");
    auto board = std::make_unique<EmulatedBoard>(image);
    QVERIFY(board->Started());
    QVERIFY(board->Ask("OPTION WIFI \"HomeNet\", \"garden-2024\"").contains("connecting to WiFi"));

    QProcess cli;
    cli.start(BinPath("pico-wifi-setup-cli"), {"install", "--port", board->Link(), "--yes"});
    QVERIFY(cli.waitForStarted(5000));
    cli.closeWriteChannel();
    const QByteArray sending = "  upload.html  (19072 bytes)\n";
    QByteArray out;
    QDeadlineTimer deadline(600000);
    while (!out.contains(sending) && !deadline.hasExpired() && cli.state() == QProcess::Running) {
        cli.waitForReadyRead(200);
        out += cli.readAllStandardOutput();
    }
    QVERIFY2(out.contains(sending), out.constData());
    QTest::qWait(5000); // well into the second file's transfer
    ::kill(pid_t(cli.processId()), SIGINT);
    QVERIFY(cli.waitForFinished(60000));
    out += cli.readAllStandardOutput();
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 130);
    const QString stopped = QString::fromUtf8(out);
    QVERIFY2(stopped.contains("\nINSTALL STOPPED: stopped by you at step 4/6.\n"
                              "The Pico is at its prompt, with only some of the files on it.\n"),
             qPrintable(stopped));

    // The board was left at its prompt (no receiver waiting), with the first file whole on it; the
    // transfer cut short leaves no file behind.
    QCOMPARE(board->Ask("? MM.INFO(FILESIZE \"updater.bas\")"), " 45824\n");
    QCOMPARE(board->Ask("? MM.INFO(FILESIZE \"zc.js\")"), " -1\n");

    // Unplugged and plugged in again: the same flash, a fresh start.
    board.reset();
    board = std::make_unique<EmulatedBoard>(image);
    QVERIFY(board->Started());
    QVERIFY(board->Ask("FILES").contains("updater.bas"));

    // Today the second install refuses the board: it holds files, and the tool cannot yet tell an
    // earlier install of its own that did not finish from anyone else's files.
    const ProgramRun again = RunProgram("pico-wifi-setup-cli", {"install", "--port", board->Link(), "--yes"});
    QVERIFY(again.finished);
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(
        again.err.contains("This Pico already has files on it, so the install pack cannot be used on it. "
                           "The install is only for a new, empty Pico."),
        qPrintable(again.out + again.err));
    QVERIFY(board->Ask("FILES").contains("updater.bas"));
}

QTEST_GUILESS_MAIN(FirmwareStoppedInstallTest)
#include "tst_firmware_stopped_install.moc"
