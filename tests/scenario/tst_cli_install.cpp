// `install --yes` against boards whose FILES listing comes slowly. The listing is read for as long as
// its lines keep coming; a board whose listing stops short of its end is unread, and --yes (a Yes
// given before the question is asked) never installs over it: the board may hold someone's work.
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "install/install_pack.h"
#include "support/tool_fixture.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using Preset = SimulatedBoard::Preset;

namespace {

int DuplicateFd(int fd)
{
#ifdef Q_OS_WIN
    return _dup(fd);
#else
    return dup(fd);
#endif
}

void MoveFd(int from, int to)
{
#ifdef Q_OS_WIN
    _dup2(from, to);
    _close(from);
#else
    dup2(from, to);
    close(from);
#endif
}

int FdOf(FILE *stream)
{
#ifdef Q_OS_WIN
    return _fileno(stream);
#else
    return fileno(stream);
#endif
}

// What the command line prints on one of its streams while this lives: the stream goes to a file.
class PrintedStream {
public:
    PrintedStream(FILE *stream, const QString &path) : stream_(stream), path_(path)
    {
        std::fflush(stream_);
        saved_ = DuplicateFd(FdOf(stream_));
        FILE *file = std::fopen(qPrintable(path_), "wb");
        MoveFd(DuplicateFd(FdOf(file)), FdOf(stream_));
        std::fclose(file);
    }
    ~PrintedStream() { Restore(); }

    // The lines printed; the stream is the terminal's again.
    QStringList Lines()
    {
        Restore();
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        text.remove(QLatin1Char('\r'));
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stream_);
        MoveFd(saved_, FdOf(stream_));
        saved_ = -1;
    }

    FILE *stream_;
    QString path_;
    int saved_ = -1;
};

} // namespace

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
    QTest::addColumn<QString>("kind");    // the line that says what the board was found to be
    QTest::addColumn<QString>("refusal"); // what the install refuses with; empty when it runs
    // Three files, a folder and bootcount in nine lines, 2 s apart: 18 s in all, longer than a
    // listing cut at a fixed 15 s allowed, which left the board unrecognised and installed over it.
    QTest::newRow("a board with files listing for 18 s is read to its end and refused")
        << int(Preset::Files) << qint64(2000) << CliFailure
        << "COM3: a Pico that already has files on it. install refuses it: the install pack is only for a "
           "new, empty Pico."
        << "This Pico already has files on it, so the install pack cannot be used on it. The install is "
           "only for a new, empty Pico.";
    QTest::newRow("a listing that stops for 6 s leaves the board unread, and --yes does not install")
        << int(Preset::Files) << qint64(6000) << CliFailure
        << "COM3: a Pico. The FILES answer was not understood, so it is treated as new. The install asks "
           "you to confirm."
        << "What this Pico holds could not be read, so it may not be new. Run install without --yes to "
           "answer its question yourself.";
    QTest::newRow("a new board listing for 20 s is not cut short: it is new, and installed")
        << int(Preset::New) << qint64(4000) << CliSuccess
        << "COM3: a new Pico (no files except the firmware's own bootcount). The install pack can be used."
        << QString();
}

void CliInstallTest::yesOnASlowListing()
{
    QFETCH(int, preset);
    QFETCH(qint64, lineDelayMs);
    QFETCH(int, status);
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    ToolFixture f;
    SimulatedBoard &board = f.boards.Add("COM3", Preset(preset));
    board.options.wifi = SimulatedBoard::WifiSettings{"HomeNet", "garden-2024", "", "", "", "", "", 2};
    board.knobs.filesLineDelayMs = lineDelayMs;
    CliOptions options;
    options.command = "install";
    options.ports = QStringList{"COM3"};
    options.yes = true;
    CliSession cli(f.clock, f.boards, f.portNames);
    cli.pack = CarriedPack();
    cli.reporter.SetQuestionAnswerer([&options] { return options.yes; }); // what --yes answers

    QTemporaryDir dir;
    PrintedStream out(stdout, dir.filePath("stdout.txt"));
    PrintedStream err(stderr, dir.filePath("stderr.txt"));
    const int exitStatus = RunInstall(cli, options);
    const QStringList printed = out.Lines();
    const QStringList messages = err.Lines();

    QCOMPARE(exitStatus, status);
    QVERIFY2(printed.contains(kind), qPrintable(printed.join('\n')));
    const QStringList commands = board.Commands();
    if (refusal.isEmpty()) {
        QVERIFY(commands.contains("FLASH ERASE ALL"));
        // The board now holds the timer, and so files of its own.
        QVERIFY(board.files.count("timer.bas") == 1);
        return;
    }
    QCOMPARE(messages, QStringList{refusal});
    // Nothing after the identification's three commands reached the board.
    QCOMPARE(commands.last(), QString("? MM.INFO$(CURRENT) : FLASH LIST : MEMORY"));
    QVERIFY(board.files.count("blink.bas") == 1);
}

QTEST_GUILESS_MAIN(CliInstallTest)
#include "tst_cli_install.moc"
