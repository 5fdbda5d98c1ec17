// Identification's verdict from a board's answers: FILES, the memory and flash reply (MM.INFO$(CURRENT),
// FLASH LIST, MEMORY) and OPTION LIST, each read by its firmware reader (ReadFilesListing,
// ReadContents, ReadOptions), and the line that reports it. The readers' strictness is tested here,
// where a line misread would make a board new that the install then erases.
#include "discovery/board_identification.h"
#include "support/tool_fixture.h"

#include <QtTest>

// Each test slot reads its rows from the slot of the same name ending in _data. The helpers below
// build the board's answers as text, and Classify() passes them through the real readers and then
// ClassifyBoard() against the footprint from Pack(). A row therefore covers reading and judging
// together, and a failure may come from either.
class ClassifyFilesTest : public QObject {
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void filesLinesInNoFormAreNotUnderstood_data();
    void filesLinesInNoFormAreNotUnderstood();
    void memoryAndFlashInNoFormIsNotUnderstood_data();
    void memoryAndFlashInNoFormIsNotUnderstood();
    void firmwareFormsAreRead_data();
    void firmwareFormsAreRead();
    void autorunCountsOnlyInTheFirmwaresForm_data();
    void autorunCountsOnlyInTheFirmwaresForm();
    void packNamesAreTheInstallsOnlyBesideItsMarker_data();
    void packNamesAreTheInstallsOnlyBesideItsMarker();
    void holdingsNameWhatTheInstallWouldErase();
    void reportLines_data();
    void reportLines();
};

// A listing as the board prints it after the command is echoed, with the prompt at the end; the
// summary counts the lines as the firmware does.
static QString Listing(const QStringList &fileLines)
{
    // The two directory lines are fixed, so the summary always says 2 directories. Every entry
    // passed in counts as a file, odd lines and the marker included, so the count never gives a
    // bad line away. One entry gives "1 files", which the reader must take as well as the
    // singular.
    QStringList lines{"FILES", "A:/", "   <DIR>  .", "   <DIR>  lib"};
    lines += fileLines;
    lines += {QString("2 directories, %1 files, 1220608 bytes free").arg(fileLines.size()), "> "};
    return lines.join("\r\n");
}

static QString FileLine(qint64 size, const QString &name)
{
    // The size is right-aligned in ten columns and two spaces stand before the name. For a size of
    // 4 that is nine spaces, the 4, two spaces and the name.
    return QString("00:00 01-01-2024 %1  %2").arg(size, 10).arg(name);
}

// The reply to "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY", as the firmware prints it.
static QString MemoryAndFlash(const QString &current, const QStringList &slotLines, int programLines)
{
    // Only the CURRENT line, the slot lines and the program row vary. No program lines give 0K and
    // 0%, any other number gives 1K and 1%. Later rows alter this text with replace(), so after a
    // change of wording here such a replace may find nothing and the row tests an unaltered
    // answer.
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
// The quoted text must equal bootLoaderFirstLine in Pack(); with any other first line, slot 1
// counts as the user's.
static const QString BootLoaderSlot = " Slot 1 in use: \"' Pico W timer boot loader\"";
// Built from NoSlots, so it must stay below it: objects like these in one source file are
// initialised in the order they are written.
static const QString NothingInMemory = MemoryAndFlash("NONE", NoSlots, 0);
// The two spaces before the 1 matter, since with a single space the reader does not accept the
// line as an autorun.
static const QString AutorunSet =
    "\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\nOPTION AUTORUN  1,NORESET\r\n";

// What the install pack leaves on a board, as the pack gives it.
static PackFootprint Pack()
{
    PackFootprint pack;
    // Every size is a whole number of 128-byte XMODEM blocks; index.html, for example, is 38 x 128
    // = 4864. A transfer that stops early leaves fewer whole blocks, and that is how a cut-short
    // pack file is told from a user's file of the same name.
    pack.files = {{"updater.bas", 45824}, {"index.html", 4864}, {"styles.css", 10112}, {"timer.bas", 131456}};
    pack.bootLoaderFirstLine = "' Pico W timer boot loader";
    pack.marker = {"pico-wifi-setup.unfinished", 54};
    return pack;
}

// The four pack files at full size, and bootcount, which the firmware makes itself and which is
// neither the pack's nor the user's.
static const QStringList WholePack{FileLine(4, "bootcount"), FileLine(45824, "updater.bas"),
                                   FileLine(4864, "index.html"), FileLine(10112, "styles.css"),
                                   FileLine(131456, "timer.bas")};
// The install's marker, at the size PRINT # gives its line.
static const QString Marker = FileLine(54, "pico-wifi-setup.unfinished");

// The options default to an empty text, which stands for a board without an autorun. Tests that
// need a finished install must pass one.
static BoardFindings Classify(const QString &files, const QString &memory, const QString &options = QString())
{
    Identification found;
    // Set by hand because no board is asked here.
    found.answered = true;
    found.files = ReadFilesListing(files);
    found.contents = ReadContents(memory);
    found.options = ReadOptions(options);
    return ClassifyBoard(found, Pack());
}

// Together the rows show which finding outweighs which. Something of the user's gives HasFiles
// even beside a complete install. A listing that cannot be read gives Unrecognised. The install's
// own traces give UnfinishedInstall or Installed only when nothing of the user's is found.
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
    // notes.txt has exactly the size of updater.bas, so a matching size without the name must not
    // make it the pack's.
    QTest::newRow("one more file is a board with files")
        << Listing({"12:00 01-01-2024          4  bootcount", "12:01 01-01-2024      45824  notes.txt"})
        << none << "" << BoardKind::HasFiles;
    QTest::newRow("only the pack's files: an install that did not finish")
        << Listing({"12:00 01-01-2024          4  bootcount", "12:01 01-01-2024      45824  updater.bas",
                    "12:02 01-01-2024       4864  index.html", Marker})
        << none << "" << BoardKind::UnfinishedInstall;
    // 1024 is 8 blocks of 128, fewer than the 1027 blocks of the full timer.bas.
    QTest::newRow("the half-sent file: whole blocks short of the pack's size are the pack's")
        << Listing({"12:01 01-01-2024       1024  timer.bas", Marker}) << none << ""
        << BoardKind::UnfinishedInstall;
    // Zero bytes is also a whole number of blocks, and stands for a transfer that stopped right
    // after the file was created.
    QTest::newRow("a file cut before its first block is the pack's")
        << Listing({FileLine(0, "timer.bas"), Marker}) << none << "" << BoardKind::UnfinishedInstall;
    // 48 is not a multiple of 128, so no interrupted transfer of the pack's index.html could have
    // left it.
    QTest::newRow("the same-named files of other sizes are the user's: index.html of 48 bytes")
        << Listing({FileLine(48, "index.html")}) << none << "" << BoardKind::HasFiles;
    // 4864 + 128 = 4992 is a whole number of blocks, but longer than the file the pack sends, so
    // it cannot be a part of it.
    QTest::newRow("the same-named file longer than the pack's is the user's")
        << Listing({FileLine(4864 + 128, "index.html")}) << none << "" << BoardKind::HasFiles;
    QTest::newRow("one file of the user's beside the pack's keeps the board refused")
        << Listing({"12:01 01-01-2024      45824  updater.bas", "12:02 01-01-2024        300  settings.dat"})
        << none << "" << BoardKind::HasFiles;
    // Pack names must match letter for letter, unlike bootcount, which a row below accepts in
    // other letters.
    QTest::newRow("a pack name in other letters is not the pack's")
        << Listing({"12:01 01-01-2024      45824  Updater.bas"}) << none << "" << BoardKind::HasFiles;
    // The name is all the text after the size column. Taking only the last word would turn this
    // file into a cut-short timer.bas.
    QTest::newRow("a name with a space whose last word is a pack name is not the pack's")
        << Listing({"12:01 01-01-2024       1024  my timer.bas"}) << none << "" << BoardKind::HasFiles;
    QTest::newRow("the pack's files in a directory listing without a summary are not understood")
        << "FILES\r\n12:01 01-01-2024      45824  updater.bas\r\n> " << none << "" << BoardKind::Unrecognised;
    QTest::newRow("bootcount compared in lower case")
        << Listing({"12:00 01-01-2024          4  BootCount"}) << none << "" << BoardKind::New;
    QTest::newRow("files without a summary line are not understood")
        << "FILES\r\nA:/\r\n" + FileLine(4, "bootcount") + "\r\n" + FileLine(128, "timer.bas") + "\r\n> "
        << none << "" << BoardKind::Unrecognised;
    QTest::newRow("the echo after a prompt still on its line")
        << "> " + Listing({FileLine(4, "bootcount")}) << none << "" << BoardKind::New;
    // Output of a program that was still running may come before the echoed FILES; reading starts
    // at the echo, so that line does not spoil the listing.
    QTest::newRow("what came before the echo is no part of the listing")
        << "garden lights: on\r\n" + Listing({FileLine(4, "bootcount")}) << none << "" << BoardKind::New;
    // A listing paged by the firmware: PRESS ANY KEY ... rubbed out with CR, spaces and CR.
    QTest::newRow("a paged listing's rubbed-out prompt is no file")
        << Listing({"PRESS ANY KEY ...\r                 \r" + FileLine(4864, "index.html"), Marker}) << none
        << "" << BoardKind::UnfinishedInstall;

    // Holds only bootcount, which by itself makes a new board, so in the rows that use it the
    // verdict comes from the memory reply and the options.
    const QString empty = Listing({FileLine(4, "bootcount")});
    // CURRENT says NONE while the program has 2 lines: it came from no file, so nothing ties it to
    // the pack.
    QTest::newRow("the program: one typed into memory is the user's")
        << empty << MemoryAndFlash("NONE", NoSlots, 2) << "" << BoardKind::HasFiles;
    QTest::newRow("the slot: a program in flash slot 2 is the user's")
        << empty
        << MemoryAndFlash("NONE",
                          {" Slot 1 available", " Slot 2 in use: \"' my lights\"", " Slot 3 available"}, 0)
        << "" << BoardKind::HasFiles;
    // Slot 1 is where the boot loader goes, but only its first line makes it the pack's; the slot
    // number is not enough.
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
    // timer.bas is listed with 1024 of its 131456 bytes, so the program in memory cannot be
    // matched to the pack's complete file.
    QTest::newRow("the program: one RUN from a cut-short timer.bas is not the pack's")
        << Listing({FileLine(1024, "timer.bas")}) << MemoryAndFlash("A:/timer.bas", NoSlots, 5) << ""
        << BoardKind::HasFiles;
    // No marker is listed here. The boot loader in slot 1 together with the autorun is enough to
    // recognise the install.
    QTest::newRow("the boot loader alone in slot 1: an install stopped before its files")
        << empty << MemoryAndFlash("NONE", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 0)
        << AutorunSet << BoardKind::UnfinishedInstall;
    QTest::newRow("every file and the boot loader without the autorun: not finished")
        << Listing(WholePack + QStringList{Marker})
        << MemoryAndFlash("NONE", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 0) << ""
        << BoardKind::UnfinishedInstall;
    // Installed needs all of it at once: the four files at full size, the boot loader in slot 1
    // and the autorun, with no marker left. The program in memory is no obstacle, because it was
    // RUN from the pack's complete timer.bas.
    QTest::newRow("a finished install: the files, the boot loader, the autorun and the timer in memory")
        << Listing(WholePack)
        << MemoryAndFlash("A:/timer.bas", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 120)
        << AutorunSet << BoardKind::Installed;
    // The same board as above but for slot 2. A single program of the user's outweighs the
    // complete install, since installing again would erase it.
    QTest::newRow("a finished install beside a program in slot 2 is the user's")
        << Listing(WholePack)
        << MemoryAndFlash("A:/timer.bas", {BootLoaderSlot, " Slot 2 in use: \"' mine\"", " Slot 3 available"},
                          120)
        << AutorunSet << BoardKind::HasFiles;
    // timer.bas is cut to 1024 bytes and styles.css is absent, so even the autorun and the boot
    // loader do not make this Installed.
    QTest::newRow("a finished install with one file cut short: not finished")
        << Listing({FileLine(45824, "updater.bas"), FileLine(4864, "index.html"), FileLine(1024, "timer.bas"),
                    Marker})
        << MemoryAndFlash("NONE", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 0) << AutorunSet
        << BoardKind::UnfinishedInstall;
    QTest::newRow("firmware without MM.INFO$(CURRENT): what memory and flash hold is not known")
        << empty << "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\nError : Invalid syntax\r\n> "
        << "" << BoardKind::Unrecognised;
    QTest::newRow("a memory reply cut before MEMORY's program line is not understood")
        << empty << "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\nNONE\r\n Slot 1 available\r\n"
        << "" << BoardKind::Unrecognised;
    // An empty memory reply alone would give Unrecognised. The user's file is enough to decide, so
    // HasFiles must win over the unread answer.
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

// Every row is a board holding nothing but bootcount, so a line dropped by the reader would make it
// a new board, which install --yes erases: a line in no form FILES prints makes the listing not
// understood. The summary counts the odd line as a file, so only its form gives it away.
void ClassifyFilesTest::filesLinesInNoFormAreNotUnderstood_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("one space before the name would hide notes.txt")
        << "00:00 01-01-2024        300 notes.txt";
    // Many number conversions accept a leading plus sign, so the reader has to insist on digits in
    // the size column.
    QTest::newRow("a size with a sign would hide notes.txt") << "00:00 01-01-2024       +300  notes.txt";
    QTest::newRow("no date would hide notes.txt") << "       300  notes.txt";
    QTest::newRow("a bare name would hide notes.txt") << "notes.txt";
    // The line stands for the second half of a wrapped name. Dropping it would leave the reader
    // with a file name that is not the real one.
    QTest::newRow("a long name wrapped onto a second line would hide its end") << "-of-a-long-name.txt";
    QTest::newRow("a tab-only line would hide a file") << "\t";
    QTest::newRow("a blank line would hide a file") << "";
    QTest::newRow("a directory line in lower case would hide a file") << "<dir>  lib";
    QTest::newRow("a directory line with one space would hide a file") << "<DIR> lib";
    // The same prompt is accepted elsewhere when CR, spaces and CR follow it, since the terminal
    // then shows it wiped out. Here nothing wipes it.
    QTest::newRow("a PRESS ANY KEY not rubbed out would hide the page after it") << "PRESS ANY KEY ...";
    QTest::newRow("an error line would hide the rest of the listing") << "Error : Not enough memory";
}

void ClassifyFilesTest::filesLinesInNoFormAreNotUnderstood()
{
    QFETCH(QString, line);
    // The odd line is tried on both sides of bootcount: first next to the summary, then next to
    // the directory lines. It must be refused in either place, not taken for part of its
    // neighbours.
    QCOMPARE(Classify(Listing({FileLine(4, "bootcount"), line}), NothingInMemory).kind,
             BoardKind::Unrecognised);
    QCOMPARE(Classify(Listing({line, FileLine(4, "bootcount")}), NothingInMemory).kind,
             BoardKind::Unrecognised);
}

// Every row would read as nothing in memory and no slot in use, so a misread one makes the board new
// and install --yes runs FLASH ERASE ALL and NEW over what it holds.
void ClassifyFilesTest::memoryAndFlashInNoFormIsNotUnderstood_data()
{
    QTest::addColumn<QString>("memory");
    // CURRENT is NONE and the program has no lines, so the slot lines are the only thing wrong in
    // the rows that use this.
    const auto slotLines = [](const QStringList &lines) { return MemoryAndFlash("NONE", lines, 0); };
    QTest::newRow("two spaces before the slot number would erase slot 2")
        << slotLines({" Slot 1 available", " Slot  2 in use", " Slot 3 available"});
    QTest::newRow("a slot line in lower case would erase slot 2")
        << slotLines({" Slot 1 available", " slot 2 in use: \"' mine\"", " Slot 3 available"});
    QTest::newRow("used: for in use would erase slot 2")
        << slotLines({" Slot 1 available", " Slot 2 used: \"' mine\"", " Slot 3 available"});
    QTest::newRow("nothing after the colon would erase slot 2")
        << slotLines({" Slot 1 available", " Slot 2 in use:", " Slot 3 available"});
    QTest::newRow("a first line without its closing quote would erase slot 2")
        << slotLines({" Slot 1 available", " Slot 2 in use: \"' mine", " Slot 3 available"});
    QTest::newRow("a tab in a slot line would erase slot 2")
        << slotLines({" Slot 1 available", " Slot\t2 in use", " Slot 3 available"});
    // The reader expects slots 1, 2 and 3, each once and in that order. A missing, repeated or
    // misplaced number is refused, because a line lost on the way could have named a slot in use.
    QTest::newRow("a slot missing would erase it") << slotLines({" Slot 1 available", " Slot 3 available"});
    QTest::newRow("a slot twice would hide another")
        << slotLines({" Slot 1 available", " Slot 2 available", " Slot 2 available", " Slot 3 available"});
    QTest::newRow("slots out of order would hide one")
        << slotLines({" Slot 1 available", " Slot 3 available", " Slot 2 available"});
    // The library is accepted in slot 3, as in classify_data(). In slot 1, with ordinary slots
    // after it, the answer has no known form.
    QTest::newRow("the library before the last slot would hide one")
        << slotLines({" Slot 1 in use: Library", " Slot 2 available", " Slot 3 available"});
    QTest::newRow("no slot lines at all would hide every slot") << slotLines({});
    // replace() edits the string it is called on, so each row works on its own copy of the shared
    // answer.
    QTest::newRow("a program row in another form would hide the program")
        << QString(NothingInMemory).replace("Program (0 lines)", "Program (0 line)");
    // With its colon, "Program:" occurs only as the heading. The text therefore gets a row of 9
    // lines in front of the original row of 0 lines, and the two contradict each other.
    QTest::newRow("a second program row would hide which one counts")
        << QString(NothingInMemory).replace("Program:", "Program:\r\n   1K ( 1%) Program (9 lines)");
    QTest::newRow("MEMORY without its Program heading would take a slot line for its own")
        << QString(NothingInMemory).replace("Program:\r\n", "");
    QTest::newRow("a line in no form inside MEMORY would hide what it says")
        << QString(NothingInMemory).replace("RAM:", "RAM used:");
    QTest::newRow("an error after FLASH LIST would hide what MEMORY would say")
        << QString(NothingInMemory).replace("Program:", "Error : Not enough memory");
    // NONE is how the board says that no file is current. An empty line says nothing, and must not
    // be read as NONE.
    QTest::newRow("an empty CURRENT line would hide the program's file")
        << QString(NothingInMemory).replace("\r\nNONE\r\n", "\r\n\r\n");
    // The four characters cut off are CR, LF, the > and its space, so the text ends at the last
    // Free row. Every line is complete, and only the missing prompt shows that more might have
    // followed.
    QTest::newRow("an answer cut before its prompt may have lost lines")
        << QString(NothingInMemory).chopped(QString("\r\n> ").size());
    // The echo must be the full command. An answer to a shorter one may look alike but does not
    // cover the slots and the memory.
    QTest::newRow("an answer to another command is not this one's")
        << QString(NothingInMemory)
               .replace("? MM.INFO$(CURRENT) : FLASH LIST : MEMORY", "? MM.INFO$(CURRENT)");
}

void ClassifyFilesTest::memoryAndFlashInNoFormIsNotUnderstood()
{
    QFETCH(QString, memory);
    const BoardFindings findings = Classify(Listing({FileLine(4, "bootcount")}), memory);
    QCOMPARE(findings.kind, BoardKind::Unrecognised);
    // These two flags show where the verdict came from: the listing was read, and only the memory
    // and flash reply was refused. The kind alone would be the same if the listing had failed.
    QVERIFY(findings.filesRead);
    QVERIFY(!findings.memoryAndFlashRead);
}

// What the firmware really prints in its other cases is still read: refusing it would leave every
// such board unrecognised.
void ClassifyFilesTest::firmwareFormsAreRead_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<BoardKind>("kind");
    const QString empty = Listing({FileLine(4, "bootcount")});
    // Listing() always writes the plural, so the singular forms are spelled out in this row and
    // the next.
    QTest::newRow("one directory and one file, in the singular")
        << "FILES\r\nA:/\r\n   <DIR>  .\r\n" + FileLine(4, "bootcount") +
               "\r\n1 directory, 1 file, 544768 bytes free\r\n> "
        << NothingInMemory << BoardKind::New;
    // Recorded from the emulated board's own firmware (MMBasic 6.03.00RC25) on a new board.
    QTest::newRow("the firmware's FILES on a new board")
        << "FILES\r\nA:/\r\n   <DIR>  .\r\n   <DIR>  ..\r\n00:00 01-01-2024          4  bootcount\r\n"
           "2 directories, 1 file, 544768 bytes free\r\n> "
        << NothingInMemory << BoardKind::New;
    // 1234567890 fills all ten columns, so no padding is added and a single space separates the
    // size from the date.
    QTest::newRow("a size of ten digits fills its column")
        << Listing({FileLine(4, "bootcount"), FileLine(1234567890LL, "big.dat")}) << NothingInMemory
        << BoardKind::HasFiles;
    QTest::newRow("a name with spaces is the whole rest of the line")
        << Listing({FileLine(300, "my notes.txt")}) << NothingInMemory << BoardKind::HasFiles;
    // The prompt and the spaces that wipe it stand on the same line as the summary. Only what
    // follows the last CR counts, so the summary is still found and the board stays new.
    QTest::newRow("a page break rubbed out before the summary")
        << QString(empty).replace("2 directories", "PRESS ANY KEY ...\r                 \r2 directories")
        << NothingInMemory << BoardKind::New;
    QTest::newRow("a slot in use without a program line")
        << empty << MemoryAndFlash("NONE", {" Slot 1 available", " Slot 2 in use", " Slot 3 available"}, 0)
        << BoardKind::HasFiles;
    // The quoted first line runs to the last quote on the line. Ending it at the next quote would
    // leave hi and two quotes over, and the answer would be refused.
    QTest::newRow("a first line with quotes inside")
        << empty
        << MemoryAndFlash("NONE",
                          {" Slot 1 available", " Slot 2 in use: \"Print \"hi\"\"", " Slot 3 available"}, 0)
        << BoardKind::HasFiles;
    // The replacements add the rows MEMORY prints for embedded routines, fonts, a library and
    // saved variables. HasFiles comes from the library in slot 3; if one of the added rows were
    // not understood, the verdict would be Unrecognised instead.
    QTest::newRow("MEMORY with embedded routines, fonts, the library and saved variables")
        << empty
        << QString(MemoryAndFlash("NONE",
                                  {" Slot 1 available", " Slot 2 available", " Slot 3 in use: Library"}, 0))
               .replace(
                   "  87K (99%) Free",
                   "   2K ( 1%) 1 Embedded C Routine\r\n   3K ( 2%) 2  Embedded Fonts\r\n  87K (97%) Free\r\n"
                   "\r\nLibrary:\r\n   4K ( 3%) Library\r\n 116K (97%) Free")
               .replace("  16K (100%) Free", "   1K ( 6%) 3 Saved Variables (120 bytes)\r\n  15K (94%) Free")
        << BoardKind::HasFiles;
}

void ClassifyFilesTest::firmwareFormsAreRead()
{
    QFETCH(QString, files);
    QFETCH(QString, memory);
    QFETCH(BoardKind, kind);
    QCOMPARE(Classify(files, memory).kind, kind);
}

// A board with every file of the pack and the boot loader but no marker is a finished install only
// when OPTION LIST shows the autorun in the firmware's own form; otherwise its files may be the user's.
void ClassifyFilesTest::autorunCountsOnlyInTheFirmwaresForm_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<BoardKind>("kind");
    // This is a different question from the kind. An autorun of slot 2 is a real autorun, so
    // autorunSet is true, yet it is not the one the install sets, so the board is not Installed.
    QTest::addColumn<bool>("autorunSet"); // the board starts a program by itself when it restarts
    QTest::newRow("the firmware's line") << "OPTION AUTORUN  1,NORESET" << BoardKind::Installed << true;
    // Spaces at the end of the line are ignored, while the spaces inside it must match exactly.
    QTest::newRow("trailing spaces the terminal kept")
        << "OPTION AUTORUN  1,NORESET   " << BoardKind::Installed << true;
    QTest::newRow("one space would take another board's line for it")
        << "OPTION AUTORUN 1,NORESET" << BoardKind::PackNamedFiles << false;
    QTest::newRow("lower case") << "option autorun  1,noreset" << BoardKind::PackNamedFiles << false;
    QTest::newRow("a space after the comma")
        << "OPTION AUTORUN  1, NORESET" << BoardKind::PackNamedFiles << false;
    QTest::newRow("a tab") << "OPTION AUTORUN\t1,NORESET" << BoardKind::PackNamedFiles << false;
    QTest::newRow("slot 2") << "OPTION AUTORUN  2,NORESET" << BoardKind::PackNamedFiles << true;
    QTest::newRow("without NORESET") << "OPTION AUTORUN  1" << BoardKind::PackNamedFiles << true;
    QTest::newRow("the program memory's autorun")
        << "OPTION AUTORUN  ON" << BoardKind::PackNamedFiles << true;
    // The first of the two lines is good, but an autorun line in an unknown form beside it spoils
    // the answer, so autorunSet is false as well.
    QTest::newRow("a line in no form beside the firmware's")
        << "OPTION AUTORUN  1,NORESET\r\nOPTION AUTORUN  1,NORESET,X" << BoardKind::PackNamedFiles << false;
}

void ClassifyFilesTest::autorunCountsOnlyInTheFirmwaresForm()
{
    QFETCH(QString, line);
    QFETCH(BoardKind, kind);
    QFETCH(bool, autorunSet);
    const QString options = "\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\n" + line + "\r\n";
    // Everything else a finished install needs is in place, so the line under test alone decides
    // between Installed and PackNamedFiles.
    QCOMPARE(Classify(Listing(WholePack),
                      MemoryAndFlash("A:/timer.bas",
                                     {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 120),
                      options)
                 .kind,
             kind);
    // Asked of the reader directly, because PackNamedFiles is the verdict both for an autorun of
    // another kind and for none at all.
    QCOMPARE(ReadOptions(options).autorunSet, autorunSet);
}

// Files under the pack's names are every XMODEM-block size the user's own could be too (512 and 1,024
// bytes): without the install's marker beside them they are not taken for an unfinished install,
// which install --yes would overwrite.
void ClassifyFilesTest::packNamesAreTheInstallsOnlyBesideItsMarker_data()
{
    QTest::addColumn<QStringList>("fileLines");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<BoardKind>("kind");
    // 512 and 1024 bytes are 4 and 8 blocks of 128, below the pack's 4864 and 10112. By name and
    // size alone they would pass for transfers that were cut short.
    const QStringList users{FileLine(512, "index.html"), FileLine(1024, "styles.css")};
    const QString bootLoader =
        MemoryAndFlash("NONE", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 0);
    QTest::newRow("the user's index.html and styles.css without the marker are not overwritten unasked")
        << users << NothingInMemory << BoardKind::PackNamedFiles;
    // Even the pack's exact size does not prove that the install left the file; without the marker
    // the user is asked first.
    QTest::newRow("one pack-named file without the marker")
        << QStringList{FileLine(4864, "index.html")} << NothingInMemory << BoardKind::PackNamedFiles;
    QTest::newRow("pack-named files beside the boot loader, without the marker")
        << users << bootLoader << BoardKind::PackNamedFiles;
    QTest::newRow("the same files beside the marker are the install's")
        << users + QStringList{Marker} << NothingInMemory << BoardKind::UnfinishedInstall;
    QTest::newRow("the marker alone: an install stopped before its boot loader")
        << QStringList{Marker} << NothingInMemory << BoardKind::UnfinishedInstall;
    // The marker must have exactly its 54 bytes. The rule that accepts a file short by whole
    // blocks does not extend to it, and the name is not among the pack's files, so this one is the
    // user's.
    QTest::newRow("a file of the marker's name at another size is the user's")
        << QStringList{FileLine(128, "pico-wifi-setup.unfinished")} << NothingInMemory << BoardKind::HasFiles;
    // A program received over the wire has no file, so CURRENT says NONE as it would for one the
    // user typed. Only the marker tells the two apart: the same memory reply without it is
    // HasFiles further down.
    QTest::newRow("stopped after the boot loader's transfer: NONE in memory beside the marker is ours")
        << QStringList{Marker} << MemoryAndFlash("NONE", NoSlots, 14) << BoardKind::UnfinishedInstall;
    QTest::newRow("stopped after FLASH OVERWRITE 1: the boot loader in memory and slot 1, the marker")
        << QStringList{Marker}
        << MemoryAndFlash("NONE", {BootLoaderSlot, " Slot 2 available", " Slot 3 available"}, 14)
        << BoardKind::UnfinishedInstall;
    QTest::newRow("a program in memory without the marker is the user's, locking the install out")
        << QStringList{} << MemoryAndFlash("NONE", NoSlots, 14) << BoardKind::HasFiles;
    // lights.bas is not in the listing, so the verdict rests on the CURRENT line. The marker
    // accounts for a program without a file, not for one that names a file outside the pack.
    QTest::newRow("the marker does not make a program RUN from the user's file ours")
        << QStringList{Marker} << MemoryAndFlash("A:/lights.bas", NoSlots, 5) << BoardKind::HasFiles;
    // This row and the next differ only in the marker, which moves the verdict from PackNamedFiles
    // to UnfinishedInstall.
    QTest::newRow("every file and the boot loader without the autorun or the marker: maybe the user's")
        << WholePack << bootLoader << BoardKind::PackNamedFiles;
    QTest::newRow("every file and the boot loader beside the marker: not finished")
        << WholePack + QStringList{Marker} << bootLoader << BoardKind::UnfinishedInstall;
}

void ClassifyFilesTest::packNamesAreTheInstallsOnlyBesideItsMarker()
{
    QFETCH(QStringList, fileLines);
    QFETCH(QString, memory);
    QFETCH(BoardKind, kind);
    // No options are passed, so none of these boards has an autorun; with one, the boot loader in
    // slot 1 would weigh more.
    const BoardFindings findings = Classify(Listing(fileLines), memory);
    QCOMPARE(findings.kind, kind);
}

void ClassifyFilesTest::holdingsNameWhatTheInstallWouldErase()
{
    // One board that mixes both owners. updater.bas has its full size, so the file and the program
    // RUN from it are the pack's; index.html with 48 bytes is not. Slot 1 holds the boot loader
    // and slot 3 something else.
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
    // Lists every slot in use, the boot loader's included; whose each one is comes from
    // bootLoaderInSlot1.
    QCOMPARE(h.slotsInUse, (QList<int>{1, 3}));
    QVERIFY(h.bootLoaderInSlot1);
    // The text names only what is the user's: slot 1 and the program in memory are the pack's and
    // are left out, which leaves slot 3 and index.html.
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
    // The options always hold the autorun in this test, so this row also shows that an autorun
    // alone does not stop a board from counting as new.
    QTest::newRow("new") << false << empty << NothingInMemory << QStringList{fresh};
    QTest::newRow("unfinished install") << false << Listing({FileLine(4864, "index.html"), Marker})
                                        << NothingInMemory << QStringList{unfinished};
    QTest::newRow("files under the pack's names, named")
        << false << Listing({FileLine(512, "index.html"), FileLine(1024, "styles.css")}) << NothingInMemory
        << QStringList{"COM7: a Pico with files under the install pack's names (index.html and styles.css) "
                       "that no install of this tool left there: they may be your own. The install asks you "
                       "before it replaces them."};
    QTest::newRow("files") << false << Listing({FileLine(300, "notes.txt")}) << NothingInMemory
                           << QStringList{files};
    QTest::newRow("unrecognised") << false << "" << NothingInMemory << QStringList{unknown};
    // The listing is fine and the memory reply is empty. The kind is Unrecognised as in the row
    // above, but the line must name the answer that failed.
    QTest::newRow("memory and flash not understood")
        << false << empty << ""
        << QStringList{
               "COM7: a Pico. Its answer about its program memory and flash slots (FLASH LIST, "
               "MEMORY) was not understood, so it is treated as new. The install asks you to confirm."};
    // The notice about the stopped program is a separate line and comes before the verdict.
    QTest::newRow("stopped program comes first, and is named")
        << true << empty << MemoryAndFlash("A:/blink.bas", NoSlots, 6)
        << QStringList{stopped,
                       "COM7: a Pico that already holds a program in its memory (from A:/blink.bas). "
                       "INSTALL TIMER is switched off for it: the install pack is only for a new, "
                       "empty Pico."};
    // Slot 1 starts with another line than the boot loader, so it is named with slot 2. Three
    // holdings are joined by a comma and a final "and", and two slots share one plural phrase.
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
    // Every row gets the autorun, which the installed row needs to reach its verdict. The report
    // goes through the fixture's console to its recording window.
    ReportBoardKind(f.ctx.console, "COM7", Classify(files, memory, AutorunSet), stopped);
    // The whole log is compared, so an extra line, a missing one or a changed order fails too.
    QCOMPARE(f.window.Log(), lines);
}

// No GUI application is started, although reportLines() uses a window: the fixture's window only
// records.
QTEST_GUILESS_MAIN(ClassifyFilesTest)
#include "tst_classify_files.moc"
