// An install stopped with Ctrl-C while it sends the files, on the board's own firmware; then the
// board is unplugged and plugged in again (its flash kept) and installed on a second time.
// The board is the build with the simulated Wi-Fi chip, which joins the network stored: the build
// without a chip, with Wi-Fi settings stored, was seen printing "[CYW43] Failed to start CYW43" again
// and again, into whatever the console was doing, a transfer included.
#include "emulated_board.h"
#include "support/board_sim_process.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

constexpr char Ack = 0x06; // the XMODEM receiver has stored a block

} // namespace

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
    auto board = std::make_unique<EmulatedBoard>(BoardBuild::Radio, image);
    QVERIFY(board->Started());
    QVERIFY2(board->Ask("OPTION WIFI \"HomeNet\", \"garden-2024\"").contains("connecting to WiFi"),
             qPrintable(board->Heard()));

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
    // Well into the second file's transfer: the board has acknowledged 40 of its 149 blocks.
    const QByteArray receiving = "XMODEM RECEIVE \"upload.html\"\r\n";
    const auto blocksAcknowledged = [&receiving](const QByteArray &printed) {
        const qsizetype at = printed.lastIndexOf(receiving);
        return at < 0 ? 0 : printed.mid(at + receiving.size()).count(Ack);
    };
    QVERIFY2(board->AwaitOutput([&](const QByteArray &printed) { return blocksAcknowledged(printed) >= 40; },
                                600000),
             qPrintable(PlainConsoleText(board->Output().right(2000))));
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
    COMPARE_BOARD_ANSWER(*board, "? MM.INFO(FILESIZE \"updater.bas\")", " 45824\n");
    // (This firmware answers 0 for a file that is not there.)
    const QString cutShort = board->Ask("? MM.INFO(FILESIZE \"zc.js\")");
    QVERIFY2(cutShort == " 0\n" || cutShort == " -1\n", qPrintable(board->Heard()));

    // Unplugged and plugged in again: the same flash, a fresh start.
    board.reset();
    board = std::make_unique<EmulatedBoard>(BoardBuild::Radio, image);
    QVERIFY(board->Started());
    QVERIFY2(board->Ask("FILES").contains("updater.bas"), qPrintable(board->Heard()));

    // The second install takes the board for an unfinished install of its own and goes over it. A
    // whole install takes about ten minutes on the emulated board; the one above already showed every
    // step, so this one is followed through its clearing and the boot loader into the file transfers.
    QProcess second;
    second.start(BinPath("pico-wifi-setup-cli"), {"install", "--port", board->Link(), "--yes"});
    QVERIFY(second.waitForStarted(5000));
    second.closeWriteChannel();
    QByteArray secondOut;
    QDeadlineTimer secondDeadline(600000);
    while (!secondOut.contains("4/6") && !secondDeadline.hasExpired() &&
           second.state() == QProcess::Running) {
        second.waitForReadyRead(200);
        secondOut += second.readAllStandardOutput();
    }
    QVERIFY2(secondOut.contains("an earlier install that did not finish"), secondOut.constData());
    QVERIFY2(secondOut.contains("3/6") && secondOut.contains("4/6"), secondOut.constData());
    QVERIFY(!secondOut.contains("INSTALL STOPPED"));
    ::kill(pid_t(second.processId()), SIGINT);
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitCode(), 130);
}

QTEST_GUILESS_MAIN(FirmwareStoppedInstallTest)
#include "tst_firmware_stopped_install.moc"
