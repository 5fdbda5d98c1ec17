#include "discovery/board_identification.h"
#include "support/tool_fixture.h"

#include <QtTest>

class ClassifyFilesTest : public QObject {
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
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

// Names the install pack stores on a board, as the pack gives them.
static const QStringList InstallNames{"updater.bas", "index.html", "timer.bas"};

void ClassifyFilesTest::classify_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<BoardKind>("kind");
    QTest::newRow("empty reply is not understood") << "" << BoardKind::Unrecognised;
    QTest::newRow("only bootcount is a new board")
        << Listing({"12:00 01-01-2024          4  bootcount"}) << BoardKind::New;
    QTest::newRow("one more file is a board with files")
        << Listing({"12:00 01-01-2024          4  bootcount", "12:01 01-01-2024      45824  notes.txt"})
        << BoardKind::HasFiles;
    QTest::newRow("only the pack's files: an install that did not finish")
        << Listing({"12:00 01-01-2024          4  bootcount", "12:01 01-01-2024      45824  updater.bas",
                    "12:02 01-01-2024       4864  index.html"})
        << BoardKind::UnfinishedInstall;
    QTest::newRow("a pack file cut short is still the pack's")
        << Listing({"12:01 01-01-2024       1024  timer.bas"}) << BoardKind::UnfinishedInstall;
    QTest::newRow("one file of the user's beside the pack's keeps the board refused")
        << Listing({"12:01 01-01-2024      45824  updater.bas", "12:02 01-01-2024        300  settings.dat"})
        << BoardKind::HasFiles;
    QTest::newRow("a pack name in other letters is not the pack's")
        << Listing({"12:01 01-01-2024      45824  Updater.bas"}) << BoardKind::HasFiles;
    QTest::newRow("a name with a space whose last word is a pack name is not the pack's")
        << Listing({"12:01 01-01-2024        100  my timer.bas"}) << BoardKind::HasFiles;
    QTest::newRow("the pack's files in a directory listing without a summary are not understood")
        << "FILES\r\n12:01 01-01-2024      45824  updater.bas\r\n> " << BoardKind::Unrecognised;
    QTest::newRow("bootcount compared in lower case")
        << Listing({"12:00 01-01-2024          4  BootCount"}) << BoardKind::New;
    QTest::newRow("files without a summary line are not understood")
        << "FILES\r\n  4  bootcount\r\n 100 timer.bas\r\n> " << BoardKind::Unrecognised;
    QTest::newRow("the summary line never counts as a file") << "A:/\r\n1220608 bytes free timer.bas\r\n"
                                                             << BoardKind::New;
    QTest::newRow("prompt lines are skipped") << "> FILES\n>\nbytes free\n" << BoardKind::New;
    QTest::newRow("lower-case command echo is skipped") << "files\nbytes free\n" << BoardKind::New;
    QTest::newRow("a line with no space is its own last word")
        << "timer.bas\nbytes free" << BoardKind::HasFiles;
    QTest::newRow("tabs are not trimmed, so a tab-only line counts")
        << "\t\nbytes free" << BoardKind::HasFiles;
}

void ClassifyFilesTest::classify()
{
    QFETCH(QString, reply);
    QFETCH(BoardKind, kind);
    QCOMPARE(ClassifyFilesReply(reply, InstallNames), kind);
}

void ClassifyFilesTest::reportLines_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<BoardKind>("kind");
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
    QTest::newRow("new") << false << BoardKind::New << QStringList{fresh};
    QTest::newRow("unfinished install") << false << BoardKind::UnfinishedInstall << QStringList{unfinished};
    QTest::newRow("files") << false << BoardKind::HasFiles << QStringList{files};
    QTest::newRow("unrecognised") << false << BoardKind::Unrecognised << QStringList{unknown};
    QTest::newRow("stopped program comes first")
        << true << BoardKind::HasFiles << QStringList{stopped, files};
}

void ClassifyFilesTest::reportLines()
{
    QFETCH(bool, stopped);
    QFETCH(BoardKind, kind);
    QFETCH(QStringList, lines);
    ToolFixture f;
    ReportBoardKind(f.ctx.console, "COM7", kind, stopped);
    QCOMPARE(f.window.Log(), lines);
}

QTEST_GUILESS_MAIN(ClassifyFilesTest)
#include "tst_classify_files.moc"
