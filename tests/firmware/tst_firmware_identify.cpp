// Identification against the board's own firmware: a new board, a board with a file on its A: drive
// and a board running a program. What the tool says is checked, and that the board is left as it
// was (read back over its console by the test).
#include "emulated_board.h"
#include "support/board_sim_process.h"

#include <QtTest>

namespace {

const QString NewBoardFiles = "A:/\n"
                              "   <DIR>  .\n"
                              "   <DIR>  ..\n"
                              "00:00 01-01-2024          4  bootcount\n"
                              "2 directories, 1 file, 544768 bytes free\n";

ProgramRun Detect(const EmulatedBoard &board)
{
    return RunProgram("pico-wifi-setup-cli", {"detect", "--port", board.Link()});
}

// This build of the board has no Wi-Fi chip: it is found and read, then its scan fails, and detect's
// status says the scan failed.
constexpr int ScanFailedStatus = 1;

} // namespace

class FirmwareIdentifyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_EMULATED_BOARD(); }
    void newBoard();
    void boardWithAFile();
    void boardRunningAProgram();
    void boardWithAProgramAndASlotButNoFile();
    void boardWhoseNetworkRefusedThePassword();
};

void FirmwareIdentifyTest::newBoard()
{
    EmulatedBoard board(BoardBuild::Web);
    QVERIFY(board.Started());
    const ProgramRun run = Detect(board);
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == ScanFailedStatus, qPrintable(run.out + run.err));
    const QString port = board.Link();
    QCOMPARE(
        run.out.split('\n').mid(0, 7),
        (QStringList{"Looking for a Pico on " + port + " ...",
                     port + ": a new Pico (no files except the firmware's own bootcount). The install pack "
                            "can be used.",
                     "", "The Pico on " + port + " has no Wi-Fi settings stored yet.", "",
                     "Asking the Pico to scan for Wi-Fi networks on " + port + " ...",
                     "The Pico could not scan for Wi-Fi networks: Failed to start scan: -4"}));
    // Identification only asks: the A: drive and the options are as the firmware made them.
    COMPARE_BOARD_ANSWER(board, "FILES", NewBoardFiles);
    COMPARE_BOARD_ANSWER(board, "OPTION LIST",
                         "WebMite MMBasic RP2040 Edition V6.03.00RC25\n"
                         "OPTION COLOURCODE ON\n"
                         "OPTION CPUSPEED (KHz) 200000\n");
}

// The file goes on by XMODEM, as any file reaches a Pico's drive: the receiver pads it to whole
// 128-byte blocks.
void FirmwareIdentifyTest::boardWithAFile()
{
    EmulatedBoard board(BoardBuild::Web);
    QVERIFY(board.Started());
    QVERIFY(board.ReceiveFile("garden.bas", "PRINT \"watering\"\n"));
    COMPARE_BOARD_ANSWER(board, "? MM.INFO(FILESIZE \"garden.bas\")", " 128\n");

    const ProgramRun run = Detect(board);
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == ScanFailedStatus, qPrintable(run.out + run.err));
    const QString port = board.Link();
    QVERIFY2(run.out.split('\n').contains(port + ": a Pico that already has files on it. install refuses it: "
                                                 "the install pack is only for a new, empty Pico."),
             qPrintable(run.out));
    const QString files = board.Ask("FILES");
    QVERIFY2(files.contains("garden.bas"), qPrintable(board.Heard()));
}

// A program in a loop gives no prompt: the tool breaks in with Ctrl-C, says so, and identifies.
void FirmwareIdentifyTest::boardRunningAProgram()
{
    EmulatedBoard board(BoardBuild::Web);
    QVERIFY(board.Started());
    board.Type("DO : LOOP\r");

    const ProgramRun run = Detect(board);
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == ScanFailedStatus, qPrintable(run.out + run.err));
    const QString port = board.Link();
    const QStringList lines = run.out.split('\n');
    const qsizetype stopped = lines.indexOf(
        port + ": this Pico was running a program, which has been stopped (Ctrl-C). Its outputs "
               "may have stayed in their last state. Unplug and replug it to restart it.");
    QVERIFY2(stopped > 0, qPrintable(run.out));
    QCOMPARE(lines.value(stopped + 1), port + ": a new Pico (no files except the firmware's own bootcount). "
                                              "The install pack can be used.");
    // The loop stays stopped: the board answers at its prompt.
    COMPARE_BOARD_ANSWER(board, "FILES", NewBoardFiles);
}

// No file but bootcount, yet a program in memory (loaded from a file since deleted) and the same
// program kept in flash slot 2: what an install would erase is seen, and the board is refused.
void FirmwareIdentifyTest::boardWithAProgramAndASlotButNoFile()
{
    EmulatedBoard board(BoardBuild::Web);
    QVERIFY(board.Started());
    COMPARE_BOARD_ANSWER(board, "OPEN \"x.bas\" FOR OUTPUT AS #1 : PRINT #1, \"PRINT 5\" : CLOSE #1", "");
    COMPARE_BOARD_ANSWER(board, "LOAD \"x.bas\"", "");
    COMPARE_BOARD_ANSWER(board, "FLASH SAVE 2", "");
    COMPARE_BOARD_ANSWER(board, "KILL \"x.bas\"", "");
    COMPARE_BOARD_ANSWER(board, "FILES", NewBoardFiles);

    const ProgramRun run = Detect(board);
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == ScanFailedStatus, qPrintable(run.out + run.err));
    const QString port = board.Link();
    QVERIFY2(run.out.split('\n').contains(port +
                                          ": a Pico that already holds a program in its memory (from "
                                          "A:/x.bas) and a program in flash slot 2. install refuses it: "
                                          "the install pack is only for a new, empty Pico."),
             qPrintable(run.out));
    // Identification only asks: the program and the slot are still there (FLASH LIST lists the line as
    // the firmware lists a program, keywords in its own letter case).
    COMPARE_BOARD_ANSWER(board, "? MM.INFO$(CURRENT)", "A:/x.bas\n");
    COMPARE_BOARD_ANSWER(board, "FLASH LIST",
                         " Slot 1 available\n Slot 2 in use: \"Print 5\"\n Slot 3 available\n");
}

// Settings stored with a password the network refuses: identification asks the board whether it is
// on the network, and detect gives the cause the firmware's link status names.
void FirmwareIdentifyTest::boardWhoseNetworkRefusedThePassword()
{
    EmulatedBoard board(BoardBuild::Radio);
    QVERIFY(board.Started());
    const ProgramRun send = board.Send({"--ssid", "HomeNet"}, "wrong-pass");
    QVERIFY2(send.finished && send.exitCode != 0, qPrintable(TranscriptEnd(send)));

    const ProgramRun run = Detect(board);
    QVERIFY2(run.finished, qPrintable(TranscriptEnd(run)));
    const QString port = board.Link();
    const QStringList lines = run.out.split('\n');
    const qsizetype stored =
        lines.indexOf("Settings already stored on " + port +
                      " are printed below. The Pico does not show the password: send asks for it.");
    QVERIFY2(stored > 0, qPrintable(TranscriptEnd(run)));
    QCOMPARE(lines.value(stored + 1), port + ": the Wi-Fi settings are stored, but the Pico is not on the "
                                             "network: the network refused the password.");
}

QTEST_GUILESS_MAIN(FirmwareIdentifyTest)
#include "tst_firmware_identify.moc"
