// A whole install on the board's own firmware with a simulated Wi-Fi chip: the settings sent first,
// then all six steps to the timer's start-up line, and the board checked afterwards: every file's size
// on its A: drive, the boot loader in flash slot 1, the autorun option, and the timer running.
#include "emulated_board.h"
#include "support/board_sim_process.h"
#include "support/install_pack_sizes.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QtTest>

#include <unistd.h>

namespace {

bool HasTrimmedLine(const QString &out, const QString &line)
{
    for (const QString &piece : out.split('\n')) {
        if (piece.trimmed() == line)
            return true;
    }
    return false;
}

} // namespace

class FirmwareInstallTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_EMULATED_BOARD(); }
    void wholeInstallToTheTimerRunning();
};

void FirmwareInstallTest::wholeInstallToTheTimerRunning()
{
    // The install runs as a computer on the board's network does, where a network namespace can be
    // made, so its check of the timer's page reaches the board's own web server.
    const QString noHostLink = EmulatedBoard::HostLinkMissingReason();
    const int hostLinkPort = noHostLink.isEmpty() ? 20000 + int(getpid() % 20000) : 0;
    EmulatedBoard board(BoardBuild::Radio, QString(), QJsonObject(), hostLinkPort);
    QVERIFY(board.Started());
    const ProgramRun send = board.Send({"--ssid", "HomeNet"}, "garden-2024");
    QVERIFY2(send.finished && send.exitCode == 0, qPrintable(TranscriptEnd(send)));

    QElapsedTimer took;
    took.start();
    // About ten minutes at the emulator's quarter speed: 311 KB at 1.2 KB/s, four restarts, and an
    // EOT per file that the firmware acknowledges only after 6 s of quiet there.
    const QStringList install{"install", "--port", board.Link(), "--yes"};
    const ProgramRun run =
        hostLinkPort > 0
            ? EmulatedBoard::RunOnHostLink(hostLinkPort, "pico-wifi-setup-cli", install, {}, 1800000)
            : RunProgram("pico-wifi-setup-cli", install, {}, 1800000);
    qInfo("the install took %lld s", took.elapsed() / 1000);
    QVERIFY2(run.finished, qPrintable(TranscriptEnd(run)));
    const QStringList lines = run.out.split('\n');
    qsizetype at = 0;
    for (const QString &expected :
         {QString("1/6  Connecting ..."), QString("2/6  Clearing the old program ..."),
          QString("3/6  Boot loader ..."), QString("4/6  Sending files ..."),
          QString("5/6  Checking the files on the Pico ..."), QString("  all 29 files are the right size."),
          QString("6/6  Starting the timer ..."),
          QString("DONE. The timer is running. Open the address shown above in a web browser.")}) {
        at = lines.indexOf(expected, at);
        QVERIFY2(at >= 0, qPrintable("missing or out of order: " + expected + "\n" + TranscriptEnd(run)));
    }
    // The timer's own start-up line, with the address the board joined at.
    QVERIFY2(HasTrimmedLine(run.out, "Timer running at http://192.168.4.23/"),
             qPrintable(TranscriptEnd(run)));
    QVERIFY2(!run.out.contains("Not enough memory"), qPrintable(TranscriptEnd(run)));
    QVERIFY2(!run.out.contains("INSTALL STOPPED"), qPrintable(TranscriptEnd(run)));
    QVERIFY2(!run.out.contains("trying"), qPrintable(TranscriptEnd(run)));
    QVERIFY2(run.exitCode == 0, qPrintable(TranscriptEnd(run)));
    // The page the timer serves, fetched from the computer: index.html and the four bytes the firmware's
    // WEB TRANSMIT PAGE sends after a file.
    if (hostLinkPort > 0)
        QVERIFY2(HasTrimmedLine(
                     run.out, "The timer's page answers at http://192.168.4.23/ (index.html, 4,868 bytes)."),
                 qPrintable(TranscriptEnd(run)));
    else
        qInfo("the timer's page was not fetched over the simulated network: %s", qPrintable(noHostLink));

    // Detect reads the board, which stops the timer, and starts it again before it lets go: the
    // board restarts and the timer prints its start-up line once more.
    const int startUpsBefore = board.Output().count("Timer running at");
    const ProgramRun detect = RunProgram("pico-wifi-setup-cli", {"detect", "--port", board.Link()});
    QVERIFY2(detect.finished && detect.exitCode == 0, qPrintable(TranscriptEnd(detect)));
    QVERIFY2(HasTrimmedLine(detect.out, "The timer was stopped to read the Pico and has been started again."),
             qPrintable(TranscriptEnd(detect)));
    QVERIFY2(HasTrimmedLine(detect.out, "Timer running at http://192.168.4.23/"),
             qPrintable(TranscriptEnd(detect)));
    QVERIFY(board.Output().count("Timer running at") > startUpsBefore);

    // The timer runs: a bare Enter gets no prompt, and the first question breaks in with Ctrl-C.
    COMPARE_BOARD_ANSWER(board, "? MM.INFO(FILESIZE \"timer.bas\")", " 131456\n");
    // Everything the board printed since it started, the restarts of the install included.
    const QByteArray printed = board.Output();
    QVERIFY2(!printed.contains("Not enough memory"),
             PlainConsoleText(printed.right(3000)).toLatin1().constData());
    for (const auto &[name, size] : PackFileSizes())
        COMPARE_BOARD_ANSWER(board, "? MM.INFO(FILESIZE \"" + name + "\")",
                             " " + QString::number(size) + "\n");
    const QString flash = board.Ask("FLASH LIST");
    QVERIFY2(flash.contains(QRegularExpression("Slot 1 in use: .*boot loader")), qPrintable(board.Heard()));
    const QString options = board.Ask("OPTION LIST");
    // The firmware pads the value with a second space: "OPTION AUTORUN  1,NORESET".
    QVERIFY2(options.contains(QRegularExpression("OPTION AUTORUN +1,NORESET\n")), qPrintable(board.Heard()));
    QVERIFY2(options.contains("OPTION WIFI HomeNet, ***********"), qPrintable(board.Heard()));
}

QTEST_GUILESS_MAIN(FirmwareInstallTest)
#include "tst_firmware_install.moc"
