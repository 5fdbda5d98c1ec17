// `install --yes` against boards whose FILES listing comes slowly. The listing is read for as long as
// its lines keep coming; a board whose listing stops short of its end is unread, and --yes (a Yes
// given before the question is asked) never installs over it: the board may hold someone's work.
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "foundation/tool_context.h"
#include "install/install_pack.h"
#include "support/tool_fixture.h"

#include <QtTest>

using Preset = SimulatedBoard::Preset;

class CliInstallTest : public QObject {
    Q_OBJECT

private slots:
    void yesOnASlowListing_data();
    void yesOnASlowListing();
};

void CliInstallTest::yesOnASlowListing_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<qint64>("lineDelayMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("kind");
    QTest::addColumn<QString>("refusal"); // the message box text; empty when the install runs
    // Three files, a folder and bootcount in nine lines, 2 s apart: 18 s in all, longer than a
    // listing cut at a fixed 15 s allowed, which left the board unrecognised and installed over it.
    QTest::newRow("a board with files listing for 18 s is read to its end and refused")
        << int(Preset::Files) << qint64(2000) << CliFailure << qint64(BoardKind::HasFiles)
        << "This Pico already has files on it, so the install pack cannot be used on it. The install is "
           "only for a new, empty Pico.";
    QTest::newRow("a listing that stops for 6 s leaves the board unread, and --yes does not install")
        << int(Preset::Files) << qint64(6000) << CliFailure << qint64(BoardKind::Unrecognised)
        << "The files on this Pico could not be read, so it may not be new. The install goes on only when "
           "you answer its question yourself.";
    QTest::newRow("a new board listing for 20 s is not cut short: it is new, and installed")
        << int(Preset::New) << qint64(4000) << CliSuccess << qint64(BoardKind::HasFiles) << QString();
}

void CliInstallTest::yesOnASlowListing()
{
    QFETCH(int, preset);
    QFETCH(qint64, lineDelayMs);
    QFETCH(int, status);
    QFETCH(qint64, kind);
    QFETCH(QString, refusal);
    ToolFixture f;
    SimulatedBoard &board = f.boards.Add("COM3", Preset(preset));
    board.options.wifi = SimulatedBoard::WifiSettings{"HomeNet", "garden-2024", "", "", "", "", "", 2};
    board.knobs.filesLineDelayMs = lineDelayMs;
    f.ctx.pack = CarriedPack();
    f.window.AnswerNextMessage(MessageAnswer::Yes); // what --yes answers
    CliOptions options;
    options.command = "install";
    options.ports = QStringList{"COM3"};
    options.yes = true;

    QCOMPARE(RunInstall(f.ctx, options), status);
    QCOMPARE(f.ctx.state.boardKind, kind);
    const QStringList commands = board.Commands();
    if (refusal.isEmpty()) {
        QVERIFY(commands.contains("FLASH ERASE ALL"));
        return;
    }
    QCOMPARE(f.window.Messages().size(), 1);
    QCOMPARE(f.window.Messages().first().title, QString("Pico install"));
    QCOMPARE(f.window.Messages().first().text, refusal);
    // Nothing after the identification's two commands reached the board.
    QCOMPARE(commands.last(), QString("FILES"));
    QVERIFY(board.files.count("blink.bas") == 1);
}

QTEST_GUILESS_MAIN(CliInstallTest)
#include "tst_cli_install.moc"
