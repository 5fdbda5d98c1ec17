// `install --yes` against boards whose FILES listing comes slowly, and boards that hold a program or a
// flash slot of the user's. The listing is read for as long as its lines keep coming; a board whose
// listing stops short of its end is unread, and --yes (a Yes given before the question is asked) never
// installs over it, nor over a program, a slot or a file that the install did not put there: the
// board may hold someone's work. A board with the timer installed is the install's own.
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

// The board as a finished install leaves it: the pack's files, the boot loader in slot 1 with the
// autorun set, and the timer running, loaded from its file.
void PutTimerOn(SimulatedBoard &board)
{
    InstallPack pack;
    QVERIFY(ReadInstallPack(CarriedPack(), pack));
    for (std::size_t i = 1; i < pack.entries.size(); ++i)
        board.files[pack.entries[i].name] = QByteArray(pack.Data(pack.entries[i]), pack.entries[i].size);
    board.flashSlots[0] = QByteArray(pack.Data(pack.entries[0]), pack.entries[0].size).replace('\x1a', "");
    board.options.autorun = "1,NORESET";
    QVERIFY(board.LoadProgramFromFile("timer.bas"));
    board.StartProgram();
}

} // namespace

class CliInstallTest : public QObject {
    Q_OBJECT

private slots:
    void yesOnASlowListing_data();
    void yesOnASlowListing();
    void questionSaysWhenTheBoardIsOffTheNetwork_data();
    void questionSaysWhenTheBoardIsOffTheNetwork();
};

void CliInstallTest::yesOnASlowListing_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<qint64>("lineDelayMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("kind");    // the line that says what the board was found to be
    QTest::addColumn<QString>("refusal"); // what the install refuses with; empty when it runs
    QTest::addColumn<QString>("holds");   // what the board holds beyond its preset
    // Three files, a folder and bootcount in nine lines, 2 s apart: 18 s in all, longer than a
    // listing cut at a fixed 15 s allowed, which left the board unrecognised and installed over it.
    QTest::newRow("a board with files listing for 18 s is read to its end and refused")
        << int(Preset::Files) << qint64(2000) << CliFailure
        << "COM3: a Pico that already has files on it. install refuses it: the install pack is only for a "
           "new, empty Pico."
        << "This Pico already has files on it, so the install pack cannot be used on it. The install is "
           "only for a new, empty Pico."
        << QString();
    QTest::newRow("a listing that stops for 6 s leaves the board unread, and --yes does not install")
        << int(Preset::Files) << qint64(6000) << CliFailure
        << "COM3: a Pico. The FILES answer was not understood, so it is treated as new. The install asks "
           "you to confirm."
        << "What this Pico holds could not be read, so it may not be new. Run install without --yes to "
           "answer its question yourself."
        << QString();
    QTest::newRow("a new board listing for 20 s is not cut short: it is new, and installed")
        << int(Preset::New) << qint64(4000) << CliSuccess
        << "COM3: a new Pico (no files except the firmware's own bootcount). The install pack can be used."
        << QString() << QString();
    const QString refusedEnd =
        ", so the install pack cannot be used on it. The install is only for a new, empty Pico.";
    const QString kindEnd = ". install refuses it: the install pack is only for a new, empty Pico.";
    QTest::newRow("the slot: a program in flash slot 1 is not erased by --yes")
        << int(Preset::New) << qint64(0) << CliFailure
        << "COM3: a Pico that already holds a program in flash slot 1" + kindEnd
        << "This Pico already holds a program in flash slot 1" + refusedEnd << "slot1";
    QTest::newRow("the program: one typed into memory is not erased by --yes")
        << int(Preset::New) << qint64(0) << CliFailure
        << "COM3: a Pico that already holds a program in its memory" + kindEnd
        << "This Pico already holds a program in its memory" + refusedEnd << "typed";
    QTest::newRow("the same-named files of other sizes: the user's index.html and styles.css are kept")
        << int(Preset::New) << qint64(0) << CliFailure
        << "COM3: a Pico that already has files on it" + kindEnd
        << "This Pico already has files on it" + refusedEnd << "samenames";
    QTest::newRow("the user's index.html and styles.css at whole blocks are not overwritten by --yes")
        << int(Preset::New) << qint64(0) << CliFailure
        << "COM3: a Pico with files under the install pack's names (index.html and styles.css) that no "
           "install of this tool left there: they may be your own. The install asks you before it replaces "
           "them."
        << "This Pico holds files under the timer's names that no install of this tool left there "
           "(index.html and styles.css), so they may be your own. Run install without --yes to answer its "
           "question yourself."
        << "packnames";
    QTest::newRow("a slot line in another form: --yes does not erase the slots")
        << int(Preset::New) << qint64(0) << CliFailure
        << "COM3: a Pico. Its answer about its program memory and flash slots (FLASH LIST, MEMORY) was not "
           "understood, so it is treated as new. The install asks you to confirm."
        << "What this Pico holds could not be read, so it may not be new. Run install without --yes to "
           "answer its question yourself."
        << "oddslot";
    QTest::newRow("stopped after the boot loader's transfer: --yes finishes the install")
        << int(Preset::New) << qint64(0) << CliSuccess
        << "COM3: a Pico from an earlier install that did not finish (it holds only files of the install "
           "pack). The install can finish it: it asks you to confirm first."
        << QString() << "bootloaderinmemory";
    QTest::newRow("a finished install is installed, and --yes puts it on again")
        << int(Preset::New) << qint64(0) << CliSuccess
        << "COM3: the timer is installed on this Pico (the install pack's files, the boot loader in flash "
           "slot "
           "1 and its autorun). install puts it on again, after a question."
        << QString() << "installed";
}

void CliInstallTest::yesOnASlowListing()
{
    QFETCH(int, preset);
    QFETCH(qint64, lineDelayMs);
    QFETCH(int, status);
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QFETCH(QString, holds);
    ToolFixture f;
    SimulatedBoard &board = f.boards.Add("COM3", Preset(preset));
    board.options.wifi = SimulatedBoard::WifiSettings{"HomeNet", "garden-2024", "", "", "", "", "", 2};
    board.knobs.filesLineDelayMs = lineDelayMs;
    if (holds == "slot1")
        board.flashSlots[0] = "' garden lights\r\nDo : Loop\r\n";
    if (holds == "typed")
        board.programMemory = "Print \"lights on\"\r\n";
    if (holds == "samenames") {
        board.files["index.html"] = QByteArray(48, 'h');
        board.files["styles.css"] = QByteArray(48, 'c');
    }
    if (holds == "installed")
        PutTimerOn(board);
    if (holds == "packnames") {
        board.files["index.html"] = QByteArray(512, 'h');
        board.files["styles.css"] = QByteArray(1024, 'c');
    }
    if (holds == "oddslot") {
        board.flashSlots[1] = "' garden lights\r\nDo : Loop\r\n";
        board.knobs.customReply = [&board](const QString &line) -> std::optional<QByteArray> {
            if (!line.startsWith("? MM.INFO$(CURRENT)"))
                return std::nullopt;
            return ("NONE\r\n" + board.FlashListText().replace("Slot 2", "Slot  2") + board.MemoryText())
                .toLatin1();
        };
    }
    if (holds == "bootloaderinmemory") {
        // As the install leaves the board when it stops after the transfer and before NEW.
        InstallPack pack;
        QVERIFY(ReadInstallPack(CarriedPack(), pack));
        board.programMemory =
            QByteArray(pack.Data(pack.entries[0]), pack.entries[0].size).replace('\x1a', "");
        board.files[InstallMarkerName] = (InstallMarkerText(CarriedPack()) + "\r\n").toLatin1();
    }
    const auto filesBefore = board.files;
    const auto slotsBefore = board.flashSlots;
    const QByteArray programBefore = board.programMemory;
    CliOptions options;
    options.command = "install";
    options.ports = QStringList{"COM3"};
    options.yes = true;
    CliSession cli(f.clock, f.boards, f.portNames, f.pages);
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
    // Nothing after the identification's commands reached the board (none after a listing that did not
    // end at its prompt), and nothing was erased.
    QVERIFY(commands.last() == "PRINT MM.INFO(TCPIP STATUS): PRINT MM.INFO(IP ADDRESS)" ||
            commands.last() == "FILES");
    QVERIFY(board.files == filesBefore);
    QVERIFY(board.flashSlots == slotsBefore);
    QCOMPARE(board.programMemory, programBefore);
}

// The command line's question is the window's: a board identified off its network is still installed
// on after a yes, with one sentence more.
void CliInstallTest::questionSaysWhenTheBoardIsOffTheNetwork_data()
{
    QTest::addColumn<QString>("password"); // the one the network takes; the board holds garden-2024
    QTest::addColumn<bool>("told");
    QTest::newRow("on the network: the usual question") << "garden-2024" << false;
    QTest::newRow("its password refused: the timer would not be reachable") << "another password" << true;
}

void CliInstallTest::questionSaysWhenTheBoardIsOffTheNetwork()
{
    QFETCH(QString, password);
    QFETCH(bool, told);
    ToolFixture f;
    SimulatedBoard &board = f.boards.Add("COM3", Preset::Configured);
    board.knobs.joinable = {{"HomeNet", password}};
    CliOptions options;
    options.command = "install";
    options.ports = QStringList{"COM3"};
    CliSession cli(f.clock, f.boards, f.portNames, f.pages);
    cli.pack = CarriedPack();
    cli.reporter.SetQuestionAnswerer([] { return false; });

    QTemporaryDir dir;
    PrintedStream out(stdout, dir.filePath("stdout.txt"));
    PrintedStream err(stderr, dir.filePath("stderr.txt"));
    RunInstall(cli, options);
    out.Lines();
    const QString messages = err.Lines().join('\n');

    const QString sentence = "\n\nThe timer will not be reachable until the Pico is on the Wi-Fi network: "
                             "check the settings and press SEND TO PICO first.";
    const QString question = "This puts the timer program and its web pages on the Pico at COM3, replacing "
                             "any older timer program on it. It takes a few minutes: do not unplug the "
                             "Pico." +
                             (told ? sentence : QString()) +
                             "\n\nSaved settings and users are kept. Continue?";
    QVERIFY2(messages.contains(question), qPrintable(messages));
    QVERIFY(!board.Commands().contains("FLASH ERASE ALL")); // the answer was no
}

QTEST_GUILESS_MAIN(CliInstallTest)
#include "tst_cli_install.moc"
