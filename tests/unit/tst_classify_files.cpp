// Identification's verdict from a board's answers: FILES, the memory and flash reply (MM.INFO$(CURRENT),
// FLASH LIST, MEMORY) and OPTION LIST, and the line that reports it.
#include "discovery/board_identification.h"
#include "support/tool_fixture.h"

#include <QtTest>

class ClassifyFilesTest : public QObject {
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void holdingsNameWhatTheInstallWouldErase();
    void reportLines_data();
    void reportLines();
};

// A listing as the board prints it after the command is echoed, with the prompt at the end.
static QString Listing(const QStringList &fileLines)
{
    QStringList lines{"FILES", "A:/", "   <DIR>  .", "   <DIR>  lib"};
    lines += fileLines;
    lines += {"0 directories, 2 files, 1220608 bytes free", "> "};
    return lines.join("\r\n");
}

static QString FileLine(qint64 size, const QString &name)
{
    return QString("00:00 01-01-2024 %1  %2").arg(size, 10).arg(name);
}

// The reply to "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY", as the firmware prints it.
static QString MemoryAndFlash(const QString &current, const QStringList &slotLines, int programLines)
{
    QStringList lines{"? MM.INFO$(CURRENT) : FLASH LIST : MEMORY", current};
    lines += slotLines;
    lines += {"Program:",
              QString("%1K (%2%) Program (%3 lines)")
                  .arg(programLines ? 1 : 0, 4)
                  .arg(programLines ? 1 : 0, 2)
                  .arg(programLines),
              "  87K (99%) Free",
              "",
              "Saved Variables:",
              "  16K (100%) Free",
              "",
              "RAM:",
              "   0K ( 0%) 0 Variables",
              "   0K ( 0%) General",
              " 114K (100%) Free",
              "> "};
    return lines.join("\r\n");
}

static const QStringList NoSlots{" Slot 1 available", " Slot 2 available", " Slot 3 available"};
static const QString BootLoaderSlot = " Slot 1 in use: \"' Pico W timer boot loader\"";
static const QString NothingInMemory = MemoryAndFlash("NONE", NoSlots, 0);
static const QString AutorunSet =
    "\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\nOPTION AUTORUN  1,NORESET\r\n";

// What the install pack leaves on a board, as the pack gives it.
static PackFootprint Pack()
{
    PackFootprint pack;
    pack.files = {{"updater.bas", 45824}, {"index.html", 4864}, {"timer.bas", 131456}};
    pack.bootLoaderFirstLine = "' Pico W timer boot loader";
    return pack;
}

static const QStringList WholePack{FileLine(4, "bootcount"), FileLine(45824, "updater.bas"),
                                   FileLine(4864, "index.html"), FileLine(131456, "timer.bas")};

static BoardFindings Classify(const QString &files, const QString &memory, const QString &options = QString())
{
    Identification found;
    found.answered = true;
    found.filesReply = files;
    found.memoryAndFlashReply = memory;
    found.optionListReply = options;
    return ClassifyBoard(found, Pack());
}

void ClassifyFilesTest::classify_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<QString>("options");
    QTest::addColumn<BoardKind>("kind");
    const QString none = NothingInMemory;
    QTest::newRow("empty reply is not understood") << "" << none << "" << BoardKind::Unrecognised;
    QTest::newRow("only bootcount is a new board")
        << Listing({"12:00 01-01-2024          4  bootcount"}) << none << "" << BoardKind::New;
    QTest::newRow("one more file is a board with files")
        << Listing({"12:00 01-01-2024          4  bootcount", "12:01 01-01-2024      45824  notes.txt"})
        << none << "" << BoardKind::HasFiles;
    QTest::newRow("only the pack's files: an install that did not finish")
        << Listing({"12:00 01-01-2024          4  bootcount", "12:01 01-01-2024      45824  updater.bas",
                    "12:02 01-01-2024       4864  index.html"})
        << none << "" << BoardKind::UnfinishedInstall;
    QTest::newRow("the half-sent file: whole blocks short of the pack's size are the pack's")
        << Listing({"12:01 01-01-2024       1024  timer.bas"}) << none << "" << BoardKind::UnfinishedInstall;
    QTest::newRow("a file cut before its first block is the pack's")
        << Listing({FileLine(0, "timer.bas")}) << none << "" << BoardKind::UnfinishedInstall;
    QTest::newRow("the same-named files of other sizes are the user's: index.html of 48 bytes")
        << Listing({FileLine(48, "index.html")}) << none << "" << BoardKind::HasFiles;
    QTest::newRow("the same-named file longer than the pack's is the user's")
        << Listing({FileLine(4864 + 128, "index.html")}) << none << "" << BoardKind::HasFiles;
    QTest::newRow("one file of the user's beside the pack's keeps the board refused")
        << Listing({"12:01 01-01-2024      45824  updater.bas", "12:02 01-01-2024        300  settings.dat"})
        << none << "" << BoardKind::HasFiles;
    QTest::newRow("a pack name in other letters is not the pack's")
        << Listing({"12:01 01-01-2024      45824  Updater.bas"}) << none << "" << BoardKind::HasFiles;
    QTest::newRow("a name with a space whose last word is a pack name is not the pack's")
        << Listing({"12:01 01-01-2024       1024  my timer.bas"}) << none << "" << BoardKind::HasFiles;
    QTest::newRow("the pack's files in a directory listing without a summary are not understood")
        << "FILES\r\n12:01 01-01-2024      45824  updater.bas\r\n> " << none << "" << BoardKind::Unrecognised;
    QTest::newRow("bootcount compared in lower case")
        << Listing({"12:00 01-01-2024          4  BootCount"}) << none << "" << BoardKind::New;
    QTest::newRow("files without a summary line are not understood")
        << "FILES\r\n  4  bootcount\r\n 100 timer.bas\r\n> " << none << "" << BoardKind::Unrecognised;
    QTest::newRow("the summary line never counts as a file") << "A:/\r\n1220608 bytes free timer.bas\r\n"
                                                             << none << "" << BoardKind::New;
    QTest::newRow("prompt lines are skipped") << "> FILES\n>\nbytes free\n" << none << "" << BoardKind::New;
    QTest::newRow("lower-case command echo is skipped") << "files\nbytes free\n"
                                                        << none << "" << BoardKind::New;
    QTest::newRow("a line with no space is its own name")
        << "timer.bas\nbytes free" << none << "" << BoardKind::HasFiles;
    QTest::newRow("tabs are not trimmed, so a tab-only line counts")
        << "\t\nbytes free" << none << "" << BoardKind::HasFiles;
    // A listing paged by the firmware: PRESS ANY KEY ... rubbed out with CR, spaces and CR.
    QTest::newRow("a paged listing's rubbed-out prompt is no file")
        << Listing({"PRESS ANY KEY ...\r                 \r" + FileLine(4864, "index.html")}) << none << ""
        << BoardKind::UnfinishedInstall;

    const QString empty = Listing({FileLine(4, "bootcount")});
    QTest::newRow("the program: one typed into memory is the user's")
        << empty << MemoryAndFlash("NONE", NoSlots, 2) << "" << BoardKind::HasFiles;
    QTest::newRow("the slot: a program in flash slot 2 is the user's")
        << empty
        << MemoryAndFlash("NONE",
                          {" Slot 1 available", " Slot 2 in use: \"' my lights\"", " Slot 3 available"}, 0)
        << "" << BoardKind::HasFiles;
    QTest::newRow("the slot: slot 1 with another first line is the user's")
        << empty
        << MemoryAndFlash("NONE",
                          {" Slot 1 in use: \"' my lights\"", " Slot 2 available", " Slot 3 available"}, 0)
        << "" << BoardKind::HasFiles;
    QTest::newRow("the slot: one in use without a program line is the user's")
        << empty << MemoryAndFlash("NONE", {" Slot 1 available", " Slot 2 available", " Slot 3 in use"}, 0)
        << "" << BoardKind::HasFiles;
    QTest::newRow("the slot: a library is the user's")
        << empty
        << MemoryAndFlash("NONE", {" Slot 1 available", " Slot 2 available", " Slot 3 in use: Library"}, 0)
        << "" << BoardKind::HasFiles;
    QTest::newRow("the program: one RUN from a file not the pack's is the user's")
        << Listing({FileLine(300, "lights.bas")}) << MemoryAndFlash("A:/lights.bas", NoSlots, 5) << ""
        << BoardKind::HasFiles;
    QTest::newRow("the program: one RUN from a cut-short timer.bas is not the pack's")
        << Listing({FileLine(1024, "timer.bas")}) << MemoryAndFlash("A:/timer.bas", NoSlots, 5) << ""
        << BoardKind::HasFiles;
    QTest::newRow("the boot loader alone in slot 1: an install stopped before its files")
        << empty << MemoryAndFlash("NONE", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 0)
        << AutorunSet << BoardKind::UnfinishedInstall;
    QTest::newRow("every file and the boot loader without the autorun: not finished")
        << Listing(WholePack)
        << MemoryAndFlash("NONE", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 0) << ""
        << BoardKind::UnfinishedInstall;
    QTest::newRow("a finished install: the files, the boot loader, the autorun and the timer in memory")
        << Listing(WholePack)
        << MemoryAndFlash("A:/timer.bas", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 120)
        << AutorunSet << BoardKind::Installed;
    QTest::newRow("a finished install beside a program in slot 2 is the user's")
        << Listing(WholePack)
        << MemoryAndFlash("A:/timer.bas", {BootLoaderSlot, " Slot 2 in use: \"' mine\"", " Slot 3 available"},
                          120)
        << AutorunSet << BoardKind::HasFiles;
    QTest::newRow("a finished install with one file cut short: not finished")
        << Listing(
               {FileLine(45824, "updater.bas"), FileLine(4864, "index.html"), FileLine(1024, "timer.bas")})
        << MemoryAndFlash("NONE", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 0) << AutorunSet
        << BoardKind::UnfinishedInstall;
    QTest::newRow("firmware without MM.INFO$(CURRENT): what memory and flash hold is not known")
        << empty << "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\nError : Invalid syntax\r\n> "
        << "" << BoardKind::Unrecognised;
    QTest::newRow("a memory reply cut before MEMORY's program line is not understood")
        << empty << "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\nNONE\r\n Slot 1 available\r\n"
        << "" << BoardKind::Unrecognised;
    QTest::newRow("files of the user's need no memory reply to refuse the board")
        << Listing({FileLine(300, "notes.txt")}) << ""
        << "" << BoardKind::HasFiles;
}

void ClassifyFilesTest::classify()
{
    QFETCH(QString, files);
    QFETCH(QString, memory);
    QFETCH(QString, options);
    QFETCH(BoardKind, kind);
    QCOMPARE(Classify(files, memory, options).kind, kind);
}

void ClassifyFilesTest::holdingsNameWhatTheInstallWouldErase()
{
    const BoardFindings findings =
        Classify(Listing({FileLine(48, "index.html"), FileLine(45824, "updater.bas")}),
                 MemoryAndFlash("A:/updater.bas",
                                {BootLoaderSlot, " Slot 2 available", " Slot 3 in use: \"' mine\""}, 7));
    const BoardHoldings &h = findings.holdings;
    QCOMPARE(h.packFiles, QStringList{"updater.bas"});
    QCOMPARE(h.otherFiles, QStringList{"index.html"});
    QVERIFY(h.programInMemory);
    QCOMPARE(h.programFile, QString("A:/updater.bas"));
    QVERIFY(h.programIsPacks);
    QCOMPARE(h.slotsInUse, (QList<int>{1, 3}));
    QVERIFY(h.bootLoaderInSlot1);
    QCOMPARE(UsersHoldingsText(h), QString("a program in flash slot 3 and files of its own"));
}

void ClassifyFilesTest::reportLines_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<QStringList>("lines");
    const QString stopped =
        "COM7: this Pico was running a program, which has been stopped (Ctrl-C). Its outputs "
        "may have stayed in their last state. Unplug and replug it to restart it.";
    const QString fresh = "COM7: a new Pico (no files except the firmware's own bootcount). The install pack "
                          "can be used.";
    const QString files = "COM7: a Pico that already has files on it. INSTALL TIMER is switched off for it: "
                          "the install pack is only for a new, empty Pico.";
    const QString unknown = "COM7: a Pico. The FILES answer was not understood, so it is treated as new. The "
                            "install asks you to confirm.";
    const QString unfinished =
        "COM7: a Pico from an earlier install that did not finish (it holds only files "
        "of the install pack). The install can finish it: it asks you to confirm first.";
    const QString empty = Listing({FileLine(4, "bootcount")});
    QTest::newRow("new") << false << empty << NothingInMemory << QStringList{fresh};
    QTest::newRow("unfinished install")
        << false << Listing({FileLine(4864, "index.html")}) << NothingInMemory << QStringList{unfinished};
    QTest::newRow("files") << false << Listing({FileLine(300, "notes.txt")}) << NothingInMemory
                           << QStringList{files};
    QTest::newRow("unrecognised") << false << "" << NothingInMemory << QStringList{unknown};
    QTest::newRow("memory and flash not understood")
        << false << empty << ""
        << QStringList{
               "COM7: a Pico. Its answer about its program memory and flash slots (FLASH LIST, "
               "MEMORY) was not understood, so it is treated as new. The install asks you to confirm."};
    QTest::newRow("stopped program comes first, and is named")
        << true << empty << MemoryAndFlash("A:/blink.bas", NoSlots, 6)
        << QStringList{stopped,
                       "COM7: a Pico that already holds a program in its memory (from A:/blink.bas). "
                       "INSTALL TIMER is switched off for it: the install pack is only for a new, "
                       "empty Pico."};
    QTest::newRow("a typed program, two slots and files, all named")
        << false << Listing({FileLine(300, "notes.txt")})
        << MemoryAndFlash("NONE", {" Slot 1 in use: \"' a\"", " Slot 2 in use: \"' b\"", " Slot 3 available"},
                          3)
        << QStringList{"COM7: a Pico that already holds a program in its memory, programs in flash slots 1 "
                       "and 2 and files of its own. INSTALL TIMER is switched off for it: the install pack "
                       "is only for a new, empty Pico."};
    QTest::newRow("installed")
        << false << Listing(WholePack)
        << MemoryAndFlash("A:/timer.bas", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 120)
        << QStringList{
               "COM7: the timer is installed on this Pico (the install pack's files, the boot loader "
               "in flash slot 1 and its autorun). INSTALL TIMER installs it again, after a question."};
}

void ClassifyFilesTest::reportLines()
{
    QFETCH(bool, stopped);
    QFETCH(QString, files);
    QFETCH(QString, memory);
    QFETCH(QStringList, lines);
    ToolFixture f;
    ReportBoardKind(f.ctx.console, "COM7", Classify(files, memory, AutorunSet), stopped);
    QCOMPARE(f.window.Log(), lines);
}

QTEST_GUILESS_MAIN(ClassifyFilesTest)
#include "tst_classify_files.moc"
