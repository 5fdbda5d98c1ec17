// A whole install on the board's own firmware, checked on the board afterwards: every file's size on
// its A: drive, the boot loader in flash slot 1, the autorun option. The emulated Pico W has no Wi-Fi
// chip, so the timer never says it is running: the install ends with what the tool says then.
#include "emulated_board.h"
#include "support/board_sim_process.h"
#include "support/install_pack_sizes.h"

#include <QElapsedTimer>
#include <QtTest>

class FirmwareInstallTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_EMULATED_BOARD(); }
    void wholeInstall();
};

void FirmwareInstallTest::wholeInstall()
{
    EmulatedBoard board;
    QVERIFY(board.Started());
    // The install needs stored Wi-Fi settings; the board restarts after them.
    QVERIFY(board.Ask("OPTION WIFI \"HomeNet\", \"garden-2024\"").contains("connecting to WiFi"));

    QElapsedTimer took;
    took.start();
    // About ten minutes at the emulator's quarter speed: 311 KB at 1.2 KB/s, four restarts, and an
    // EOT per file that the firmware acknowledges only after 6 s of quiet there.
    const ProgramRun run =
        RunProgram("pico-wifi-setup-cli", {"install", "--port", board.Link(), "--yes"}, {}, 1200000);
    qInfo("the install took %lld s", took.elapsed() / 1000);
    QVERIFY(run.finished);
    const QStringList lines = run.out.split('\n');
    qsizetype at = 0;
    for (const QString &expected :
         {QString("1/6  Connecting ..."), QString("2/6  Clearing the old program ..."),
          QString("3/6  Boot loader ..."), QString("4/6  Sending files ..."),
          QString("5/6  Checking the files on the Pico ..."), QString("  all 29 files are the right size."),
          QString("6/6  Starting the timer ..."),
          QString(
              "The files are all on the Pico, but the start-up message did not show. Unplug the Pico, plug "
              "it in again, wait 30 seconds, then open its address in a browser.")}) {
        at = lines.indexOf(expected, at);
        QVERIFY2(at >= 0, qPrintable("missing or out of order: " + expected + "\n" + run.out));
    }
    QVERIFY(!run.out.contains("INSTALL STOPPED"));
    QVERIFY(!run.out.contains("trying"));
    QCOMPARE(run.exitCode, 1);

    // The board restarted into the boot loader; Ctrl-C stops whatever it runs before each question.
    for (const auto &[name, size] : PackFileSizes())
        QCOMPARE(board.Ask("? MM.INFO(FILESIZE \"" + name + "\")"), " " + QString::number(size) + "\n");
    const QString flash = board.Ask("FLASH LIST");
    QVERIFY2(flash.contains(QRegularExpression("Slot 1 in use: .*boot loader")), qPrintable(flash));
    const QString options = board.Ask("OPTION LIST");
    // The firmware pads the value with a second space: "OPTION AUTORUN  1,NORESET".
    QVERIFY2(options.contains(QRegularExpression("OPTION AUTORUN +1,NORESET\n")), qPrintable(options));
    QVERIFY2(options.contains("OPTION WIFI HomeNet, ***********"), qPrintable(options));
}

QTEST_GUILESS_MAIN(FirmwareInstallTest)
#include "tst_firmware_install.moc"
