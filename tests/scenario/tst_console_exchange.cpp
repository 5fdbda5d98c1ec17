/*
 * Runs the serial console through opening a port, collecting text, finding the prompt, breaking
 * in, sending commands and waiting out restarts. Most tests script what the board prints and when,
 * on a clock that moves only when something sleeps, so replies, writes and end times are compared
 * to the millisecond. A few use the simulated MMBasic board instead, which runs the commands it
 * gets. The console, the board and the recording window share one clock, and the window's pump is
 * where a test looks in on an exchange or stops it. A port must be open before an exchange can
 * write anything.
 */
#include "foundation/tool_context.h"
#include "install/logged_restart.h"
#include "link/board_console.h"
#include "link/restart_deadlines.h"
#include "sim/simulated_boards.h"
#include "support/fake_page_fetch.h"
#include "support/recording_window.h"
#include "support/scripted_device.h"
#include "support/virtual_clock.h"
#include "window_logic/window_reporter.h"

#include <QtTest>

namespace {

// Windows-style names: the device path differs from the port name, so a test sees that the
// exchange opens the path and not the bare name.
class BackslashPortNames : public PortNames {
public:
    QStringList Candidates() const override { return {QStringLiteral("COM5")}; }
    QString DevicePath(const QString &portName) const override
    {
        // The prefix turns COM5 into \\.\COM5, the name both benches give their board, so an
        // exchange that opened the bare port name would find no device.
        return QStringLiteral("\\\\.\\") + portName;
    }
    QString Normalise(const QString &portName) const override { return portName.toUpper(); }
    QString PermissionGroup(const QString &) const override { return QString(); } // nobody is refused
    QString JoinGroupCommand(const QString &) const override { return QString(); }
    bool AlreadyInGroup(const QString &) const override { return false; }
    QString RootOnlyDeviceAdvice() const override { return QString(); }
    bool CaseSensitive() const override { return false; }
    UsbVendor Vendor(const QString &) const override { return UsbVendor::Unknown; }
    QString UsbSerialNumber(const QString &) const override { return QString(); }
};

// The test's clock, from a chosen start: a bench whose port is open from the start opens it one
// settle time before 0, so that every time below counts from the moment the console is ready.
class BenchClock : public Clock {
public:
    // The start may be negative: an open bench passes minus the settle time, so its opening ends
    // at exactly 0.
    explicit BenchClock(qint64 start) : now_(start) {}
    qint64 Now() const override { return now_; }
    void Sleep(qint64 milliseconds) override
    {
        // A pause of zero or less leaves the time as it is, so the clock cannot run backwards.
        // Nothing else moves it: a loop that never sleeps would never see its deadline.
        if (milliseconds > 0)
            now_ += milliseconds;
    }

private:
    qint64 now_;
};

// Open has the bench open COM5 in its constructor and start the test at time 0. Closed opens
// nothing and also starts at 0, for tests of the opening itself or of a port that was never there.
enum class PortAtStart { Closed, Open };

// The console against one scripted board on COM5, on the test's clock, reporting to a recording
// window.
struct Bench {
    // The base names are set up in the order the members are declared, whatever the order written
    // here. The clock therefore has to stay first, and the tool has to stay after the reporter,
    // board, names and pages it is given.
    explicit Bench(PortAtStart port = PortAtStart::Open)
        : clock(port == PortAtStart::Open ? -ConsolePort::SettleMs : 0),
          board(clock, QStringLiteral("\\\\.\\COM5")), window(&clock), reporter(window),
          tool(reporter, clock, board, names, pages), console(tool)
    {
        // Zero seconds still makes one try, and a scripted board takes it at once. With the 500 ms
        // settle time the clock goes from -500 to 0. The result is kept so that a test can check
        // it before it relies on the port.
        if (port == PortAtStart::Open)
            opened = console.port.Open(QStringLiteral("COM5"), 0);
        // Starts the measure of the longest gap between pumps afresh, so that a test's limit on it
        // is about the exchange under test and not about this opening.
        window.ResetPumpGap();
    }
    // A board at its prompt: a lone carriage return is echoed and the prompt follows.
    void AnswerPrompt() { board.Answer("\r", "\r\n> \x1b[?7h"); }
    // Reduces the board's records to pairs of time and bytes, so that a test can compare the whole
    // history of writes with a literal list: a write too many, too few, too early or too late
    // fails it.
    QList<QPair<qint64, QByteArray>> Writes() const
    {
        QList<QPair<qint64, QByteArray>> all;
        for (const auto &w : board.Writes())
            all.append({w.time, w.bytes});
        return all;
    }

    // The members below depend on those above them: the board, window and pages on the clock, the
    // tool on most of the others, and the console on the tool. Moving one changes the order of
    // construction and can hand out a reference to an object that is not built yet.
    BenchClock clock;
    ScriptedBoard board;
    RecordingWindow window;
    BackslashPortNames names;
    WindowReporter reporter;
    FakePageFetch pages{clock};
    ToolContext tool;
    BoardConsole console;
    // Stays false on a bench that starts closed. Tests that need the port check it first, as an
    // exchange on a closed port returns at once and would give misleading failures later.
    bool opened = false;
};

using Writes = QList<QPair<qint64, QByteArray>>;

// The tool against the simulated MMBasic board on COM5.
struct SimBench {
    // Unlike Bench, this leaves the port closed and the clock at its own start, so each test opens
    // COM5 itself. The board is a reference into the set of boards, which therefore has to be
    // declared before it.
    explicit SimBench(SimulatedBoard::Preset preset)
        : boards(clock), board(boards.Add("\\\\.\\COM5", preset)), window(&clock), reporter(window),
          tool(reporter, clock, boards, names, pages), console(tool)
    {
    }

    VirtualClock clock;
    SimulatedBoards boards;
    SimulatedBoard &board;
    RecordingWindow window;
    BackslashPortNames names;
    WindowReporter reporter;
    FakePageFetch pages{clock};
    ToolContext tool;
    BoardConsole console;
};

} // namespace

// Qt Test runs the slots in the order declared here, and a slot with a partner ending in _data
// once for each row of that partner. Every test body builds its own bench, so no clock time, held
// secret or stop request passes from one row to the next.
class ConsoleExchangeTest : public QObject {
    Q_OBJECT

private slots:
    void restartWithoutBannerIsReadAsStartUp_data();
    void restartWithoutBannerIsReadAsStartUp();
    void openPort_data();
    void openPort();
    void collectRunsItsFullTime_data();
    void collectRunsItsFullTime();
    void collectTurnsPiecesIntoText_data();
    void collectTurnsPiecesIntoText();
    void collectTakesABurstWithoutPausing();
    void collectPollsAndPumpsWhileIdle();
    void collectIgnoresQuitAndMasksNothing();
    void collectSurvivesADeviceThatReadsNothing();
    void checkPrompt_data();
    void checkPrompt();
    void breakIn_data();
    void breakIn();
    void sendCommand_data();
    void sendCommand();
    void sendCommandUntilPrompt_data();
    void sendCommandUntilPrompt();
    void sendCommandUntilPromptLooksForThePromptAfterTheEcho_data();
    void sendCommandUntilPromptLooksForThePromptAfterTheEcho();
    void sendCommandUntilPromptEndsForABoardThatKeepsSending();
    void answerIsTakenAfterItsQuietTime_data();
    void answerIsTakenAfterItsQuietTime();
    void sendLoggedCommandLogsCommandAndReply();
    void sendRestartCommand_data();
    void sendRestartCommand();
    void stopNowEndsTheExchangeAtOnce_data();
    void stopNowEndsTheExchangeAtOnce();
    void exchangeOnClosedPort_data();
    void exchangeOnClosedPort();
    void simulatedBoardBreakInThenCommand();
    void simulatedBoardRestart_data();
    void simulatedBoardRestart();
};

// Tries come 500 ms apart, and the deadline is looked at after the pause, not before it. With 2 s
// and a port that never opens, the tries fall at 0, 500, 1000, 1500 and 2000; the pause after the
// fifth ends at 2500, past the deadline, so the end is 2500 after 5 tries. With 20 s the same
// count gives 20000 / 500 + 1 = 41 tries.
void ConsoleExchangeTest::openPort_data()
{
    QTest::addColumn<int>("failingOpens");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("tries");
    QTest::addColumn<qint64>("endTime");
    QTest::newRow("opens at once, then settles 500 ms") << 0 << 2 << true << 1 << qint64(500);
    // Two failures at 0 and 500, then success at 1000; the settle time brings the end to 1500.
    QTest::newRow("retries 500 ms apart until it opens") << 2 << 2 << true << 3 << qint64(1500);
    QTest::newRow("a try that falls on the deadline still counts") << 4 << 2 << true << 5 << qint64(2500);
    QTest::newRow("gives up once a pause ends past the deadline") << 100 << 2 << false << 5 << qint64(2500);
    QTest::newRow("zero seconds still makes one try") << 100 << 0 << false << 1 << qint64(500);
    QTest::newRow("twenty seconds make 41 tries") << 100 << 20 << false << 41 << qint64(20500);
}

void ConsoleExchangeTest::openPort()
{
    QFETCH(int, failingOpens);
    QFETCH(int, seconds);
    QFETCH(bool, result);
    QFETCH(int, tries);
    QFETCH(qint64, endTime);
    Bench b(PortAtStart::Closed);
    b.board.FailNextOpens(failingOpens);
    QCOMPARE(b.console.port.Open("COM5", seconds), result);
    QCOMPARE(b.clock.Now(), endTime);
    // A try either fails or is recorded as an opening, so the two counts together are the number
    // of tries.
    QCOMPARE(b.board.FailedOpens() + b.board.Opens().size(), tries);
    QCOMPARE(b.console.port.IsOpen(), result);
    QVERIFY(b.window.Log().isEmpty());
    // Retrying and settling take seconds, and the window has to stay alive meanwhile: no stretch
    // of more than 20 ms may pass without a pump.
    QVERIFY(b.window.LongestPumpGap() <= 20);
    // After a failure there is no opening to look at, and the control lines must not have been
    // touched. The checks below read the first opening, so they may run only after a success.
    if (!result) {
        QVERIFY(b.board.Lines().isEmpty());
        return;
    }
    const ScriptedBoard::OpenRecord open = b.board.Opens().first();
    QCOMPARE(open.deviceName, "\\\\.\\COM5");
    QCOMPARE(open.settings.baud, 115200);
    QCOMPARE(open.settings.inputQueue, 1024);
    // DTR first, then RTS, both at the moment of opening; the settle time comes after them.
    const auto &lines = b.board.Lines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].line, SerialLine::Dtr);
    QCOMPARE(lines[1].line, SerialLine::Rts);
    QVERIFY(lines[0].on && lines[1].on);
    // The end time includes the settle time, so 500 ms before it is the moment of opening: for the
    // row with two failures, 1500 - 500 = 1000.
    QCOMPARE(lines[0].time, endTime - 500);
    QCOMPARE(lines[1].time, endTime - 500);
}

void ConsoleExchangeTest::collectRunsItsFullTime_data()
{
    // When the board prints its "> ", counted from the start of the collection; -1 means that it
    // prints nothing.
    QTest::addColumn<qint64>("arrival");
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<qint64>("endTime");
    QTest::newRow("a board that answered at once still waits the full time")
        << qint64(0) << qint64(1500) << "> " << qint64(1500);
    QTest::newRow("a pause is cut at the end, never overshooting it")
        << qint64(-1) << qint64(1000) << "" << qint64(1000);
    // Together with the next row this fixes the edge of the window: a byte at 399 is inside a
    // collection of 400 ms, a byte at 400 is outside. Each byte thus belongs to exactly one of two
    // collections in a row.
    QTest::newRow("a byte arriving a moment before the end is taken")
        << qint64(399) << qint64(400) << "> " << qint64(400);
    QTest::newRow("a byte arriving at the end belongs to the next collection")
        << qint64(400) << qint64(400) << "" << qint64(400);
    // The byte is already waiting at 0, yet it is left alone: with no time to run, nothing is
    // read.
    QTest::newRow("zero milliseconds return at once") << qint64(0) << qint64(0) << "" << qint64(0);
    QTest::newRow("negative milliseconds return at once") << qint64(0) << qint64(-5) << "" << qint64(0);
}

void ConsoleExchangeTest::collectRunsItsFullTime()
{
    QFETCH(qint64, arrival);
    QFETCH(qint64, milliseconds);
    QFETCH(QString, reply);
    QFETCH(qint64, endTime);
    Bench b;
    QVERIFY(b.opened);
    if (arrival >= 0)
        b.board.ReplyAt(arrival, "> ");
    QCOMPARE(b.console.dialogue.Collect(milliseconds), reply);
    QCOMPARE(b.clock.Now(), endTime);
}

// Each row gives two pieces that arrive in separate reads, so what the text filter knows at the
// end of one read (an open escape sequence, a space that may be taken back) has to be carried into
// the next.
void ConsoleExchangeTest::collectTurnsPiecesIntoText_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("reply");
    // The length is given because a literal with a zero byte inside would otherwise be cut there:
    // without the 5 only "ab" would be sent.
    QTest::newRow("a zero byte is dropped alone, not the rest of its piece")
        << QByteArray("ab\0cd", 5) << QByteArray("ef") << "abcdef";
    // The length of 22 takes in the literal's own closing zero as well, so two zero bytes have to
    // be dropped in this piece.
    QTest::newRow("a zero byte before the banner does not hide it from identification")
        << QByteArray("\r\n\0PicoMite MMBasic\r\n", 22) << QByteArray("> ") << "\r\nPicoMite MMBasic\r\n> ";
    QTest::newRow("cursor, colour and window title before the prompt never reach the text")
        << QByteArray("\x1b[?25h\x1b[0m\x1b]0;MMBasic - Untitled\x07") << QByteArray("> ") << "> ";
    QTest::newRow("a title ended by ESC backslash")
        << QByteArray("ok\r\n\x1b]2;PicoMite\x1b\\") << QByteArray("> ") << "ok\r\n> ";
    // The sequence started in the first read ends with "5h" in the second, and only then does "b"
    // count as text. The title begun at the end of the second piece has no end yet and must not
    // show either.
    QTest::newRow("a sequence cut between two reads is still removed whole")
        << QByteArray("a\x1b[?2") << QByteArray("5hb\x1b]0;ti") << "ab";
    // The line end closes the unfinished title but is itself kept, since the prompt is recognised
    // by standing on a line of its own.
    QTest::newRow("a title cut off by a line end does not swallow the reply")
        << QByteArray("\x1b]0;PicoMite\r\n") << QByteArray("> ") << "\r\n> ";
    // The count starts after ESC and the bracket: "0;PicoMite> " is 12 bytes and the 244 x's make
    // it 256. What follows is text again, so a title that never ends can hide only a limited part
    // of a reply.
    QTest::newRow("a title without its end swallows no more than 256 bytes")
        << QByteArray("\x1b]0;PicoMite> ") << QByteArray(244, 'x') + "ok > "
        << "ok > ";
    // Here "0;" is 2 bytes, the x's are 253 and the BEL is number 256. It still has to count as
    // the title's end and not show up in the text.
    QTest::newRow("a title's 256th byte may be its end")
        << QByteArray("\x1b]0;") << QByteArray(253, 'x') + "\x07> "
        << "> ";
    QTest::newRow("the line editor's wrap space is taken back by its backspace")
        << QByteArray("OPTION WIFI \"ab \bcd\"") << QByteArray("\r\n") << "OPTION WIFI \"abcd\"\r\n";
    // The space has already been taken as text when the backspace arrives in the next read, so the
    // filter has to remove it from what it collected before.
    QTest::newRow("a read between the wrap space and its backspace")
        << QByteArray("pass ") << QByteArray("\bword") << "password";
    // Both backspaces are dropped without effect. If they removed the CR LF, the next line would
    // be joined to this one and a prompt on it could no longer be recognised.
    QTest::newRow("a backspace never takes back a line end")
        << QByteArray("ab\r\n") << QByteArray("\b\bc") << "ab\r\nc";
    // The first backspace removes the x, the space is added, and the second backspace removes that
    // space: "abx" becomes "ab", and then "c" follows.
    QTest::newRow("backspace, space, backspace erase a character")
        << QByteArray("abx\b \b") << QByteArray("c") << "abc";
    // In UTF-8 the first two bytes would be a single letter. One character for each byte keeps the
    // text's length equal to what the board sent and cannot fail on an invalid sequence such as a
    // lone 0xFF.
    QTest::newRow("bytes above 127 are one character each, not UTF-8")
        << QByteArray("\xc3\xa9") << QByteArray("\xff") << QString::fromUtf8("\u00c3\u00a9\u00ff");
    QTest::newRow("carriage returns and line feeds are kept, nothing trimmed")
        << QByteArray("  a\r\n") << QByteArray("\r\n> ") << "  a\r\n\r\n> ";
}

void ConsoleExchangeTest::collectTurnsPiecesIntoText()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, reply);
    Bench b;
    QVERIFY(b.opened);
    // The 90 ms between the pieces make them two reads, and both lie well inside the 400 ms
    // collected.
    b.board.ReplyAt(10, first);
    b.board.ReplyAt(100, second);
    QCOMPARE(b.console.dialogue.Collect(400), reply);
}

void ConsoleExchangeTest::collectTakesABurstWithoutPausing()
{
    Bench b;
    QVERIFY(b.opened);
    b.board.ReplyAt(5, QByteArray(3000, 'a'));
    // Pairing the clock with the number of reads shows whether time passed between two reads: a
    // pause after the first one would put the later counts at a time other than 5.
    QList<QPair<qint64, int>> pumps; // clock time and reads done so far, at every pump
    b.window.OnPump([&] { pumps.append({b.clock.Now(), int(b.board.ReadSizes().size())}); });
    const QString reply = b.console.dialogue.Collect(100);
    QCOMPARE(reply, QString(3000, QLatin1Char('a')));
    // 1024 + 1024 + 952 = 3000: no read asks for more than 1024 bytes, and the last takes what is
    // left.
    QCOMPARE(b.board.ReadSizes(), (QList<qint64>{1024, 1024, 952}));
    // Every read has its own pass and every pass pumps; the three reads follow without a pause.
    QVERIFY(pumps.contains(qMakePair(qint64(5), 0)));
    QVERIFY(pumps.contains(qMakePair(qint64(5), 1)));
    QVERIFY(pumps.contains(qMakePair(qint64(5), 2)));
    QVERIFY(pumps.contains(qMakePair(qint64(5), 3)));
}

void ConsoleExchangeTest::collectPollsAndPumpsWhileIdle()
{
    Bench b;
    QVERIFY(b.opened);
    b.console.dialogue.Collect(3000);
    QCOMPARE(b.clock.Now(), 3000);
    QVERIFY(b.window.LongestPumpGap() <= 30);
    // Follows from the limit on the gap: with no more than 30 ms between pumps, 3000 ms need about
    // 100 of them.
    QVERIFY(b.window.PumpCount() >= 100);
}

void ConsoleExchangeTest::collectIgnoresQuitAndMasksNothing()
{
    Bench b;
    QVERIFY(b.opened);
    // The 20 and 8 are the password's place and length in the command. Collect hands out the raw
    // text in spite of the held secret; masking is done by the calls that send the command, so
    // text from here must not be logged as it is.
    b.console.log.HoldSecret(SecretCommand{"OPTION WIFI \"net\", \"pa55word\"", 20, 8});
    b.board.ReplyAt(200, "OPTION WIFI net, pa55word\r\n");
    b.window.RequestCloseAt(100);
    QCOMPARE(b.console.dialogue.Collect(1500), "OPTION WIFI net, pa55word\r\n");
    QCOMPARE(b.clock.Now(), 1500);
    // The close request at 100 was noticed, and yet the collection ran on to 1500. An ordinary
    // request waits for the exchange to finish; only a stop of the kind Now cuts it short.
    QVERIFY(b.tool.stop.Requested());
}

void ConsoleExchangeTest::collectSurvivesADeviceThatReadsNothing()
{
    Bench b;
    QVERIFY(b.opened);
    // The board reports bytes waiting, but a read brings none. A loop that went straight back to
    // reading would hang here, because the clock moves only by sleeping.
    b.board.ReportPhantomBytes(true);
    QCOMPARE(b.console.dialogue.Collect(300), "");
    QCOMPARE(b.clock.Now(), 300);
    // One read at the start and one every 30 ms make 1 + 300 / 30 = 11, so an empty read has to be
    // followed by a pause as if nothing had been waiting.
    QVERIFY(b.board.ReadSizes().size() <= 11);
}

// A check makes up to two tries of 1500 ms, each begun by a lone carriage return, and accepts a
// prompt once 50 ms pass with nothing after it. So it takes 50 ms at best and 3000 ms when no
// prompt comes.
void ConsoleExchangeTest::checkPrompt_data()
{
    QTest::addColumn<QByteArray>("answerToCr");
    QTest::addColumn<qint64>("lateAt");
    QTest::addColumn<QByteArray>("late");
    QTest::addColumn<bool>("result");
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<qint64>("endTime");
    const Writes one{{0, "\r"}};
    const Writes two{{0, "\r"}, {1500, "\r"}};
    QTest::newRow("prompt on the first try: taken once 50 ms pass without more")
        << QByteArray("\r\n> \x1b[?7h") << qint64(-1) << QByteArray() << true << one << qint64(50);
    // A bare "> " (firmware before V6.03.00RC0, or a program's INPUT) is asked PRINT 7*6 on a line of
    // its own; only MMBasic answers 42.
    const Writes probed{{0, "\r"}, {50, "PRINT 7*6\r"}};
    // The carriage return's prompt is settled at 50 and the probe goes out then; its answer comes
    // at once and is settled 50 ms later, at 100.
    QTest::newRow("older firmware's bare prompt, the probe answered: MMBasic's")
        << QByteArray("\r\n> ") << qint64(-1) << QByteArray() << true << probed << qint64(100);
    // A failed probe decides the matter at 100, with no second try: a program is reading this
    // input, and more typing would only feed it.
    QTest::newRow("a program's bare '> ' that echoes the probe is not MMBasic's prompt")
        << QByteArray("\r\n> ") << qint64(-1) << QByteArray() << false << probed << qint64(100);
    QTest::newRow("the firmware's prompt, its line editor's start and chatter after it")
        << QByteArray("\r\n> \x1b[?7htick\r\n") << qint64(-1) << QByteArray() << true << one << qint64(50);
    QTest::newRow("a '>' inside a program's output is no prompt")
        << QByteArray() << qint64(100) << QByteArray("Error: 2 > 1\r\n") << false << two << qint64(3000);
    QTest::newRow("a program's '> ' followed by more of its output is no prompt")
        << QByteArray("\r\n> 21.5 C\r\n") << qint64(-1) << QByteArray() << false << two << qint64(3000);
    QTest::newRow("a '>' that ends a line of output is no prompt")
        << QByteArray("\r\nreading >") << qint64(-1) << QByteArray() << false << two << qint64(3000);
    // The escape sequence alone is not proof: the ">" before it also has to be the first thing on
    // its line.
    QTest::newRow("the line editor's start after a '>' inside a line is no prompt")
        << QByteArray("\r\nx > \x1b[?7h") << qint64(-1) << QByteArray() << false << two << qint64(3000);
    // The second try starts at 1500, the prompt comes at 1600 and is taken after its quiet time,
    // at 1650.
    QTest::newRow("prompt only after the first try's time: second try")
        << QByteArray() << qint64(1600) << QByteArray("> \x1b[?7h") << true << two << qint64(1650);
    // The first try covers the times before 1500, so this byte is left for the second one. It is
    // not lost between the two, and the end is 1550.
    QTest::newRow("prompt landing on the first try's end is seen by the second")
        << QByteArray() << qint64(1500) << QByteArray("> \x1b[?7h") << true << two << qint64(1550);
    QTest::newRow("no prompt: two tries, 3 s, then 0")
        << QByteArray("\r\n") << qint64(-1) << QByteArray() << false << two << qint64(3000);
    QTest::newRow("a prompt after the second try is too late")
        << QByteArray() << qint64(3000) << QByteArray("> ") << false << two << qint64(3000);
}

void ConsoleExchangeTest::checkPrompt()
{
    QFETCH(QByteArray, answerToCr);
    QFETCH(qint64, lateAt);
    QFETCH(QByteArray, late);
    QFETCH(bool, result);
    QFETCH(Writes, writes);
    QFETCH(qint64, endTime);
    Bench b;
    QVERIFY(b.opened);
    if (!answerToCr.isEmpty())
        b.board.Answer("\r", answerToCr);
    if (lateAt >= 0)
        b.board.ReplyAt(lateAt, late);
    // The row's name chooses the board's answer to the probe, so renaming the row that contains
    // "probe answered" changes what is tested. In the other rows the probe is only echoed, or
    // never sent.
    const bool mmbasic = QString(QTest::currentDataTag()).contains("probe answered");
    b.board.Answer("PRINT 7*6\r", mmbasic ? "PRINT 7*6\r\n 42\r\n> " : "PRINT 7*6\r\n> ");
    QCOMPARE(b.console.dialogue.CheckPrompt(), result);
    QCOMPARE(b.Writes(), writes);
    QCOMPARE(b.clock.Now(), endTime);
    QVERIFY(b.window.Log().isEmpty());
}

// The end is three collections after Ctrl-C plus the prompt check. With prompts 50 ms after each
// Ctrl-C that is 3 x (50 + 50) + 50 = 350.
void ConsoleExchangeTest::breakIn_data()
{
    QTest::addColumn<QByteArray>("answerToCtrlC");
    QTest::addColumn<bool>("prompts");
    QTest::addColumn<bool>("result");
    QTest::addColumn<qint64>("ctrlCEvery");
    QTest::addColumn<qint64>("endTime");
    // Each Ctrl-C's collection ends 50 ms after the prompt it brings, or after 400 ms.
    QTest::newRow("a program stops on Ctrl-C, then the prompt check passes")
        << QByteArray("\r\n> \x1b[?7h") << true << true << qint64(100) << qint64(350);
    // Prompts follow Ctrl-C but not the carriage return, so the three collections are short and
    // the check then runs its full two tries: 300 + 3000 = 3300.
    QTest::newRow("a prompt printed after Ctrl-C is dropped; only the check decides")
        << QByteArray("\r\n> ") << false << false << qint64(100) << qint64(3300);
    // Each silent collection takes its full 400 ms: 3 x 400 + 3000 = 4200. This is the longest a
    // break-in takes in these rows.
    QTest::newRow("a board that says nothing")
        << QByteArray() << false << false << qint64(400) << qint64(4200);
}

void ConsoleExchangeTest::breakIn()
{
    QFETCH(QByteArray, answerToCtrlC);
    QFETCH(bool, prompts);
    QFETCH(bool, result);
    QFETCH(qint64, ctrlCEvery);
    QFETCH(qint64, endTime);
    Bench b;
    QVERIFY(b.opened);
    if (!answerToCtrlC.isEmpty())
        b.board.Answer("\x03", answerToCtrlC, 50);
    if (prompts)
        b.AnswerPrompt();
    QCOMPARE(b.console.dialogue.BreakIn(), result);
    QCOMPARE(b.clock.Now(), endTime);
    const qint64 e = ctrlCEvery;
    // Ctrl-C is sent three times even when the first one already brought a prompt, and the check's
    // carriage return goes only after the third collection, at three times the spacing.
    Writes expected{{0, "\x03"}, {e, "\x03"}, {2 * e, "\x03"}, {3 * e, "\r"}};
    if (!result)
        expected.append({3 * e + 1500, "\r"});
    QCOMPARE(b.Writes(), expected);
}

// With a prompt the end is 120: the carriage return's prompt is settled at 50, the answer comes 20
// ms after the command at 70, and 50 ms of quiet follow. Without one it is 50 + 3000 + 10000 =
// 13050, the ceiling plus 10 s of silence.
void ConsoleExchangeTest::sendCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("commandBytes");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<qint64>("endTime"); // the lone CR's prompt at once, the answer 20 ms after the command
    QTest::newRow("the lone CR's echo is dropped; the command's reply is kept whole")
        << "OPTION LIST"
        << "" << QByteArray("OPTION LIST\r\nPicoMite MMBasic\r\n> ") << QByteArray("OPTION LIST\r")
        << "OPTION LIST\r\nPicoMite MMBasic\r\n> " << qint64(120);
    QTest::newRow("the password in the echo is masked")
        << "OPTION WIFI \"net\", \"pa55word\", \"pico\""
        << "pa55word" << QByteArray("OPTION WIFI \"net\", \"pa55word\", \"pico\"\r\n")
        << QByteArray("OPTION WIFI \"net\", \"pa55word\", \"pico\"\r")
        << "OPTION WIFI \"net\", \"********\", \"pico\"\r\n"
        << qint64(13050);
    // The second line lacks the quotes, so it does not match the typed command, but it still shows
    // the password. The whole line gives way to a notice, because masking by position cannot be
    // relied on there.
    QTest::newRow("a line after the echo that may be a garbled copy of it is hidden")
        << "OPTION WIFI \"net\", \"pa55word\""
        << "pa55word" << QByteArray("OPTION WIFI \"net\", \"pa55word\"\r\nOPTION WIFI net, pa55word\r\n")
        << QByteArray("OPTION WIFI \"net\", \"pa55word\"\r")
        << "OPTION WIFI \"net\", \"********\"\r\n  (the Pico's echo of this command was hidden: it did not "
           "match what was typed)\r\n"
        << qint64(13050);
    // A search for the password as it was typed would miss it here, since the CR LF splits it in
    // two. The masked echo comes back on one line.
    QTest::newRow("an echo wrapped with CR LF inside the password is masked whole")
        << "OPTION WIFI \"net\", \"pa55word\""
        << "pa55word" << QByteArray("OPTION WIFI \"net\", \"pa5\r\n5word\"\r\n")
        << QByteArray("OPTION WIFI \"net\", \"pa55word\"\r") << "OPTION WIFI \"net\", \"********\"\r\n"
        << qint64(13050);
    // The euro sign lies outside the 8-bit range. The board does not answer in this row, so the
    // reply is empty and the wait runs to its end.
    QTest::newRow("a character without an 8-bit form goes as '?'")
        << QString::fromUtf8("PRINT \"\u20ac\"") << "" << QByteArray() << QByteArray("PRINT \"?\"\r") << ""
        << qint64(13050);
}

void ConsoleExchangeTest::sendCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, secret);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, commandBytes);
    QFETCH(QString, reply);
    QFETCH(qint64, endTime);
    Bench b;
    QVERIFY(b.opened);
    // The secret has to be held before the command is sent, because the masking works on the echo
    // that comes back while SendCommand runs.
    if (!secret.isEmpty())
        b.console.log.HoldSecret(SecretCommand{command, command.indexOf(secret), secret.size()});
    b.AnswerPrompt();
    if (!answer.isEmpty())
        b.board.Answer(commandBytes, answer, 20);
    QCOMPARE(b.console.dialogue.SendCommand(command).text, reply);
    // The command goes only at 50, after the lone carriage return's prompt has been settled, so
    // that the echo of the return cannot be mixed into the command's reply.
    QCOMPARE(b.Writes(), (Writes{{0, "\r"}, {50, commandBytes}}));
    QCOMPARE(b.clock.Now(), endTime);
}

void ConsoleExchangeTest::sendCommandUntilPrompt_data()
{
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<qint64>("endTime");
    // An answer without its prompt by the 3000 ms ceiling is read on until the board has said nothing
    // for 10 s: then it is unfinished, and nothing more may be typed.
    const qint64 givenUp = 3000 + 10000;
    QTest::newRow("an answer that ends early is taken 50 ms after its prompt")
        << qint64(5) << QByteArray("FLASH LIST\r\n> ") << true << qint64(55);
    // Spaces and carriage returns after the ">" do not count against the prompt. Two rows below
    // show the limit of this: a line feed or a tab there does.
    QTest::newRow("a prompt followed by spaces and carriage returns ends it")
        << qint64(5) << QByteArray("FLASH LIST\r\nx\r\n> \r \r") << true << qint64(55);
    // The ">" needs no space after it, provided the echo has been seen and it stands on a line of
    // its own.
    QTest::newRow("an answer at once still waits out the quiet time")
        << qint64(0) << QByteArray("FLASH LIST\r\n>") << true << qint64(50);
    QTest::newRow("a prompt with no line end after the echo is not yet the board waiting")
        << qint64(0) << QByteArray(">") << false << givenUp;
    QTest::newRow("a prompt before the echo came is an earlier line's, not this one's")
        << qint64(0) << QByteArray("\r\n> ") << false << givenUp;
    QTest::newRow("an answer that ends late is waited for")
        << qint64(2900) << QByteArray("FLASH LIST\r\ndone\r\n> ") << true << qint64(2950);
    // At 3000 the ceiling passes without a prompt, but the wait goes on while the silence is
    // shorter than 10 s, so the answer at 9000 is still taken.
    QTest::newRow("an answer that comes after the ceiling is waited for")
        << qint64(9000) << QByteArray("FLASH LIST\r\ndone\r\n> ") << true << qint64(9050);
    QTest::newRow("a '>' followed by a line feed is output, not the prompt")
        << qint64(5) << QByteArray("FLASH LIST\r\na >\n") << false << givenUp;
    QTest::newRow("a '>' followed by a tab is not the prompt (only spaces are trimmed)")
        << qint64(5) << QByteArray("FLASH LIST\r\n>\t") << false << givenUp;
    QTest::newRow("a '>' inside the text is not the prompt")
        << qint64(5) << QByteArray("FLASH LIST\r\n1 > 0\r\n") << false << givenUp;
    // With its trailing spaces trimmed this text ends in ">", just as a prompt would. The other
    // characters on the line are what tell them apart, as in the next row.
    QTest::newRow("a line of output ending in '>' is not the prompt")
        << qint64(5) << QByteArray("FLASH LIST\r\n   <DIR>  ") << false << givenUp;
    QTest::newRow("a '>' after other text on the last line is not the prompt")
        << qint64(5) << QByteArray("FLASH LIST\r\nSlot 1 > ") << false << givenUp;
    QTest::newRow("no answer: given up once the board has been silent 10 s past the ceiling")
        << qint64(-1) << QByteArray() << false << givenUp;
}

void ConsoleExchangeTest::sendCommandUntilPrompt()
{
    QFETCH(qint64, delay);
    QFETCH(QByteArray, answer);
    QFETCH(bool, complete);
    QFETCH(qint64, endTime);
    Bench b;
    QVERIFY(b.opened);
    // A secret in hand is masked only in the echo of the command that carries it.
    b.console.log.HoldSecret(SecretCommand{"OPTION WIFI \"n\", \"FLASH LIST\"", 17, 10});
    if (delay >= 0)
        b.board.Answer("FLASH LIST\r", answer, delay);
    // The text comes back whole, carriage returns included.
    const BoardDialogue::Answer reply = b.console.dialogue.SendCommandUntilPrompt("FLASH LIST");
    // The held secret contains the same words as this command, but belongs to another one, so the
    // text must come back unmasked.
    QCOMPARE(reply.text, QString::fromLatin1(answer));
    QCOMPARE(reply.complete, complete);
    QCOMPARE(b.clock.Now(), endTime);
    // No carriage return before the command.
    QCOMPARE(b.Writes(), (Writes{{0, "FLASH LIST\r"}}));
}

// The second piece comes at 200, far more than the 50 ms quiet time after the first. If the ">" at
// the end of the first piece were taken for a prompt, the reply would end at 55 and be cut; ending
// at 250 shows that it was not.
void ConsoleExchangeTest::sendCommandUntilPromptLooksForThePromptAfterTheEcho_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("first");  // at 5 ms
    QTest::addColumn<QByteArray>("second"); // at 200 ms, in a later slice
    QTest::addColumn<QString>("reply");
    QTest::addColumn<qint64>("endTime");
    QTest::newRow("an echo cut by a read after its own '<>'")
        << "If a<>b Then Print 1" << QByteArray("If a<>") << QByteArray("b Then Print 1\r\n 1\r\n\x1b[0m> ")
        << "If a<>b Then Print 1\r\n 1\r\n> " << qint64(250);
    // The leftover line end means that the echo does not open the text, and its ">" is now on a
    // fresh line. Only a ">" after the complete echo may count.
    QTest::newRow("a line end left from before, then an echo cut after its '<>'")
        << "If a<>b Then Print 1" << QByteArray("\r\nIf a<>") << QByteArray("b Then Print 1\r\n 1\r\n> ")
        << "\r\nIf a<>b Then Print 1\r\n 1\r\n> " << qint64(250);
    QTest::newRow("a listing cut by a read after a '<DIR>'")
        << "FILES" << QByteArray("FILES\r\nA:/\r\n   <DIR>  ") << QByteArray(".\r\n> ")
        << "FILES\r\nA:/\r\n   <DIR>  .\r\n> " << qint64(250);
    QTest::newRow("the wrap's space and its backspace in different slices")
        << "PRINT 1234567" << QByteArray("PRINT 123 ") << QByteArray("\b4567\r\n 1234567\r\n> ")
        << "PRINT 1234567\r\n 1234567\r\n> " << qint64(250);
    // The cut falls inside a colour sequence, so the filter must join its two halves before the
    // prompt can be seen at the start of its line.
    QTest::newRow("the line editor's sequences around the prompt, cut by a read")
        << "FLASH LIST" << QByteArray("FLASH LIST\r\n\x1b[?25h\x1b[97") << QByteArray(";40m> \x1b[?7h")
        << "FLASH LIST\r\n> " << qint64(250);
}

void ConsoleExchangeTest::sendCommandUntilPromptLooksForThePromptAfterTheEcho()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, reply);
    QFETCH(qint64, endTime);
    Bench b;
    QVERIFY(b.opened);
    b.board.ReplyAt(5, first);
    b.board.ReplyAt(200, second);
    QCOMPARE(b.console.dialogue.SendCommandUntilPrompt(command).text, reply);
    QCOMPARE(b.clock.Now(), endTime);
}

using Pieces = QList<QPair<qint64, QByteArray>>; // what the board prints, and when

// The quiet time starts again with every byte that arrives, whether or not the byte leaves any
// text behind.
void ConsoleExchangeTest::answerIsTakenAfterItsQuietTime_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<qint64>("endTime");
    QTest::newRow("a prompt inside a program's output, more output 20 ms later: read on to the real one")
        << Pieces{{5, "RUN\r\n> "}, {25, "tick\r\n"}, {300, "> "}} << "RUN\r\n> tick\r\n> " << qint64(350);
    // The sequence at 35 adds nothing to the reply but moves the end to 35 + 50 = 85. Taken at 55,
    // the reply would be the same, but the next exchange could start with bytes of this one still
    // on their way.
    QTest::newRow("the line editor's start 30 ms after the prompt belongs to the answer")
        << Pieces{{5, "RUN\r\n> "}, {35, "\x1b[?7h"}} << "RUN\r\n> " << qint64(85);
    // The silence from 2000 to 6000 is shorter than 10 s, so passing the 3000 ms ceiling does not
    // end the wait. The prompt at 6000 is settled at 6050.
    QTest::newRow("an echo cut by the ceiling is read on to its prompt (a slow board, a busy computer)")
        << Pieces{{2000, "RUN"}, {6000, "\r\n> "}} << "RUN\r\n> " << qint64(6050);
}

void ConsoleExchangeTest::answerIsTakenAfterItsQuietTime()
{
    QFETCH(Pieces, pieces);
    QFETCH(QString, reply);
    QFETCH(qint64, endTime);
    Bench b;
    QVERIFY(b.opened);
    for (const auto &piece : pieces)
        b.board.ReplyAt(piece.first, piece.second);
    QCOMPARE(b.console.dialogue.SendCommandUntilPrompt("RUN").text, reply);
    QCOMPARE(b.clock.Now(), endTime);
}

void ConsoleExchangeTest::sendCommandUntilPromptEndsForABoardThatKeepsSending()
{
    Bench b;
    QVERIFY(b.opened);
    // The x's are too close together for the 10 s of silence, and no prompt ever comes, so neither
    // of the usual ends can apply. They run on to 70 s so that the board is still sending when the
    // overall limit is reached.
    for (qint64 t = 10; t < 70000; t += 50)
        b.board.ReplyAt(t, "x");
    const BoardDialogue::Answer reply = b.console.dialogue.SendCommandUntilPrompt("RUN");
    QCOMPARE(b.clock.Now(), BoardDialogue::AnswerLimitMs);
    // One x every 50 ms from 10 to 59960 makes 1200. What was read is returned even though the
    // answer is marked as not complete.
    QCOMPARE(reply.text, QString(1200, QLatin1Char('x')));
    QVERIFY(!reply.complete);
}

void ConsoleExchangeTest::sendLoggedCommandLogsCommandAndReply()
{
    Bench b;
    QVERIFY(b.opened);
    // The secret's characters in a reply that echoes another command are the board's own text.
    b.console.log.HoldSecret(SecretCommand{"OPTION WIFI \"n\", \"boot loader\"", 17, 11});
    const QByteArray answer = "FLASH LIST\r\nSlot 1 in use: \"' boot loader\"\r\n\r\n> ";
    b.board.Answer("FLASH LIST\r", answer, 30);
    QCOMPARE(b.console.dialogue.SendLoggedCommand("FLASH LIST").text,
             "FLASH LIST\r\nSlot 1 in use: \"' boot loader\"\r\n\r\n> ");
    // Only the log is tidied: the empty line before the prompt is gone and the prompt has lost its
    // space. The text returned above keeps both, for callers that parse it.
    QCOMPARE(b.window.Log(), (QStringList{
                                 "> FLASH LIST",
                                 "  reply: FLASH LIST",
                                 "Slot 1 in use: \"' boot loader\"",
                                 ">",
                             }));
}

void ConsoleExchangeTest::sendRestartCommand_data()
{
    QTest::addColumn<bool>("restarts");  // whether the port goes away after the echo
    QTest::addColumn<qint64>("backAt");  // when the port opens again after the restart; -1 never
    QTest::addColumn<bool>("prompts");   // whether the board gives its prompt
    QTest::addColumn<qint64>("closeAt"); // when the window is asked to close; -1 never
    QTest::addColumn<bool>("result");
    // For a board back at 5000 the end is 5000 + 500 to settle + 1500 of silence = 7000. Without a
    // prompt it is 5500 + 40 s for the longest join = 45500, and then the 4200 ms that a break-in
    // on a silent board takes.
    QTest::addColumn<qint64>("endTime");
    QTest::addColumn<QStringList>("log");
    const QStringList start{
        "> OPTION TFTP OFF",
        "  reply: OPTION TFTP OFF",
        "  waiting for the Pico to restart ...",
    };
    // The command goes at 50 ms, the port at 3500 (while the command's reply is collected); it is
    // opened again as soon as it is back, settles 500 ms, and a lone CR asks for the prompt after
    // 1500 ms of silence.
    QTest::newRow("back at its prompt: used at once, not after a fixed wait")
        << true << qint64(5000) << true << qint64(-1) << true << qint64(7000)
        << start + QStringList{"  Pico is back."};
    // The command goes at 50, its answer with the prompt comes at 60 and is settled at 110. A
    // prompt in the command's own reply is what shows that no restart is coming.
    QTest::newRow("a board that saves without a restart: no wait at all")
        << false << qint64(-1) << true << qint64(-1) << true << qint64(110)
        << QStringList{"> OPTION TFTP OFF", "  reply: OPTION TFTP OFF", ">",
                       "  the Pico is at its prompt: no restart."};
    QTest::newRow("the port stays away: given up 30 s after it went")
        << true << qint64(-1) << true << qint64(-1) << false << qint64(34000) << start;
    // At the end a Ctrl-C is tried (three, each with its collection, and two prompt checks): a program
    // started by AUTORUN whose join went unseen would hold the prompt back.
    QTest::newRow("back without a prompt: given up after the longest join and a break-in")
        << true << qint64(5000) << false << qint64(-1) << false << qint64(45500 + 4200) << start;
    // The request at 4000 falls while the port is away. It is logged at once, but the end is the
    // same 7000 as without it.
    QTest::newRow("a close request does not cut a restart short: the board is left at its prompt")
        << true << qint64(5000) << true << qint64(4000) << true << qint64(7000)
        << start + QStringList{"Stopping ...", "  Pico is back."};
}

void ConsoleExchangeTest::sendRestartCommand()
{
    QFETCH(bool, restarts);
    QFETCH(qint64, backAt);
    QFETCH(bool, prompts);
    QFETCH(qint64, closeAt);
    QFETCH(bool, result);
    QFETCH(qint64, endTime);
    QFETCH(QStringList, log);
    Bench b;
    QVERIFY(b.opened);
    if (prompts)
        b.AnswerPrompt();
    else
        b.board.ReplyAt(5, "\r\n> "); // at its prompt before the command, never after the restart
    // For a restart the board gives its echo without a prompt; otherwise the prompt follows
    // directly, and that difference is what the code under test goes by.
    b.board.Answer("OPTION TFTP OFF\r", restarts ? "OPTION TFTP OFF\r\n" : "OPTION TFTP OFF\r\n> ", 10);
    if (restarts)
        b.board.GoneBetween(3500, backAt);
    b.window.RequestCloseAt(closeAt);
    // The end field is set only when the exchange with the board was cut off, so an empty one
    // means that the board is back and usable.
    QCOMPARE(!SendLoggedRestart(b.console, "OPTION TFTP OFF").end, result);
    QCOMPARE(b.window.Log(), log);
    // The wait for the restart looks at the board in slices, so it may notice an event up to one
    // slice away from the exact time in the row.
    QVERIFY2(qAbs(b.clock.Now() - endTime) <= RestartDeadlines::RestartSliceMs,
             qPrintable(QString::number(b.clock.Now())));
    // After a failure the port must be closed on both sides, so that a later step cannot write to
    // a board in an unknown state.
    QCOMPARE(b.console.port.IsOpen(), result);
    QCOMPARE(b.board.IsOpen(), result);
    // The port came back the moment it could: no fixed wait before it was tried.
    if (restarts && backAt >= 0)
        QVERIFY(b.board.Opens().size() >= 2 &&
                b.board.Opens().at(1).time <= backAt + ConsolePort::OpenRetryPauseMs);
    QVERIFY(b.window.LongestPumpGap() <= 30);
}

void ConsoleExchangeTest::stopNowEndsTheExchangeAtOnce_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<qint64>("stopAt");
    QTest::newRow("a collection") << "collect" << qint64(100);
    QTest::newRow("a command collected until the prompt") << "until" << qint64(100);
    QTest::newRow("a listing") << "listing" << qint64(2000);
    // The stop comes 50 ms before the port goes away at 3500, while the command has been sent but
    // the restart is not yet over.
    QTest::newRow("the wait for a restarting board: its port is not opened again")
        << "restart" << qint64(3450);
}

// Ctrl-C on the command line stops at once: no collection or wait runs its time, and a board that
// is restarting is not waited for.
void ConsoleExchangeTest::stopNowEndsTheExchangeAtOnce()
{
    QFETCH(QString, operation);
    QFETCH(qint64, stopAt);
    Bench b;
    QVERIFY(b.opened);
    b.AnswerPrompt();
    b.board.Answer("OPTION TFTP OFF\r", "OPTION TFTP OFF\r\n", 10);
    // The port would be back at 5000, so a wait that ignored the stop could open it again and
    // would be caught by the count of openings below.
    b.board.GoneBetween(3500, 5000);
    for (qint64 t = 10; t < 10000; t += 50)
        b.board.ReplyAt(t, "x");
    // The stop is asked for from inside a pump, and again at each later one. An exchange therefore
    // has to look at the stop after it pumps, not just when it starts.
    b.window.OnPump([&b, stopAt] {
        if (b.clock.Now() >= stopAt)
            b.tool.stop.Request(StopKind::Now);
    });
    if (operation == "collect")
        b.console.dialogue.Collect(3000);
    else if (operation == "until")
        b.console.dialogue.SendCommandUntilPrompt("RUN");
    else if (operation == "listing")
        b.console.dialogue.SendListingCommand("FILES", 5000, 60000);
    else if (operation == "restart")
        QCOMPARE(SendLoggedRestart(b.console, "OPTION TFTP OFF").end,
                 std::optional<BoardEnd>(BoardEnd::Stopped));
    QVERIFY(b.tool.stop.Now());
    // One idle poll is the longest an exchange may take to notice the stop: with a stop at 100, a
    // collection of 3000 ms ends within one poll of 100.
    QVERIFY2(b.clock.Now() <= stopAt + BoardDialogue::IdlePollMs, qPrintable(QString::number(b.clock.Now())));
    // The single opening is the one the bench made in its constructor.
    QCOMPARE(b.board.Opens().size(), 1);
}

void ConsoleExchangeTest::exchangeOnClosedPort_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<qint64>("endTime");
    // Nothing can come from a closed port: each exchange fails at once, without a write.
    QTest::newRow("Collect") << "collect" << qint64(0);
    QTest::newRow("CheckPrompt fails") << "prompt" << qint64(0);
    QTest::newRow("BreakIn") << "break" << qint64(0);
    QTest::newRow("SendCommand") << "command" << qint64(0);
    QTest::newRow("SendCommandUntilPrompt") << "until" << qint64(0);
}

void ConsoleExchangeTest::exchangeOnClosedPort()
{
    QFETCH(QString, operation);
    QFETCH(qint64, endTime);
    // Two ways to be closed: never opened, and lost under way (a board that restarted).
    for (const bool lost : {false, true}) {
        Bench b(lost ? PortAtStart::Open : PortAtStart::Closed);
        b.AnswerPrompt();
        // A byte is due at 0 in both cases, so a closed port has to be refused as such and not
        // just happen to have nothing to read.
        b.board.ReplyAt(0, "> ");
        if (lost) {
            QVERIFY(b.opened);
            b.board.GoneBetween(0);
        }
        // A start value that fails the check below: if an operation's name in the data matched no
        // branch, the row would fail instead of passing with an empty reply.
        QString reply = QStringLiteral("not run");
        if (operation == "collect")
            reply = b.console.dialogue.Collect(1500);
        else if (operation == "prompt")
            reply = QString::number(b.console.dialogue.CheckPrompt());
        else if (operation == "break")
            reply = QString::number(b.console.dialogue.BreakIn());
        else if (operation == "command")
            reply = b.console.dialogue.SendCommand("FILES").text;
        else if (operation == "until")
            reply = b.console.dialogue.SendCommandUntilPrompt("FILES").text;
        // The exchanges that return text give an empty one, and the two that return a bool give
        // false, which is "0" here.
        QVERIFY(reply.isEmpty() || reply == "0");
        QCOMPARE(b.clock.Now(), endTime);
        QVERIFY(b.board.Writes().isEmpty());
        QVERIFY(b.window.LongestPumpGap() <= 30);
    }
}

// A running program stops on Ctrl-C; the ANSI sequences before the prompt do not hide it, and the
// command's reply follows its echo.
void ConsoleExchangeTest::simulatedBoardBreakInThenCommand()
{
    SimBench b(SimulatedBoard::Preset::Running);
    QCOMPARE(b.console.port.Open("COM5", 2), 1);
    // Has to fail before the break-in: this shows that the program really was holding the prompt
    // back, so that the success on the next line is the work of Ctrl-C.
    QCOMPARE(b.console.dialogue.CheckPrompt(), 0);
    QCOMPARE(b.console.dialogue.BreakIn(), 1);
    QVERIFY(b.board.AtPrompt());
    const QString reply = b.console.dialogue.SendCommand("OPTION LIST").text;
    QVERIFY(reply.contains("OPTION LIST\r\n"));
    QVERIFY(reply.contains("MMBasic"));
    QVERIFY(b.board.Commands().contains("OPTION LIST"));
    b.console.port.Close();
}

void ConsoleExchangeTest::simulatedBoardRestart_data()
{
    QTest::addColumn<bool>("staysAway");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("log");
    const QStringList start{
        "> OPTION TFTP OFF",
        "  reply: OPTION TFTP OFF",
        "  waiting for the Pico to restart ...",
    };
    QTest::newRow("the board restarts and comes back")
        << false << true << start + QStringList{"  Pico is back."};
    QTest::newRow("the port does not come back") << true << false << start;
}

void ConsoleExchangeTest::simulatedBoardRestart()
{
    QFETCH(bool, staysAway);
    QFETCH(bool, result);
    QFETCH(QStringList, log);
    SimBench b(SimulatedBoard::Preset::New);
    b.board.knobs.staysAwayAfterRestart = staysAway;
    QCOMPARE(b.console.port.Open("COM5", 2), 1);
    QCOMPARE(!SendLoggedRestart(b.console, "OPTION TFTP OFF").end, result);
    QCOMPARE(b.window.Log(), log);
    // Holds in both rows: the option was saved and the board restarted once, even when its port
    // never came back. A failed wait therefore does not mean that the command had no effect.
    QVERIFY(b.board.options.tftpOff);
    QCOMPARE(b.board.RestartCount(), 1);
    QCOMPARE(b.console.port.IsOpen(), result);
    // Asked only after a success, as a check on a closed port fails in any case. It shows that the
    // board takes input again after the restart.
    if (result)
        QCOMPARE(b.console.dialogue.CheckPrompt(), 1);
}

// A board whose autorun slot holds a program restarts without the firmware's banner (PicoMite.c;
// recorded on the emulated firmware after the install set OPTION AUTORUN 1,NORESET): its join and
// the program's start-up line follow the echo of CPU RESTART directly. They are its start-up, read
// for the plan's line, never a reply to wait on past it; when the start-up line comes within the
// command's own collection, the wait ends at once instead of at its 40 s limit.
void ConsoleExchangeTest::restartWithoutBannerIsReadAsStartUp_data()
{
    // The command's own collection has a ceiling of 3000 ms, so a line at 1000 falls inside it and
    // one at 5000 has to be caught by the wait that follows.
    QTest::addColumn<qint64>("startUpAt"); // ms after the command, when the start-up line comes
    QTest::newRow("within the command's own collection") << qint64(1000);
    QTest::newRow("after it") << qint64(5000);
}

void ConsoleExchangeTest::restartWithoutBannerIsReadAsStartUp()
{
    QFETCH(qint64, startUpAt);
    Bench b;
    QVERIFY(b.opened);
    b.AnswerPrompt();
    // The same command is given three answers, kept in order by their delays: the echo at 10, the
    // join at 300 and the start-up line at the row's time. The port never goes away here, so the
    // restart has to be recognised from the text.
    b.board.Answer("CPU RESTART\r", "CPU RESTART\r\n", 10);
    b.board.Answer("CPU RESTART\r", "PICOE6614104032 connecting to WiFi...\r\nConnected 192.168.4.23\r\n",
                   300);
    b.board.Answer("CPU RESTART\r", "Timer running at http://192.168.4.23/\r\n", startUpAt);
    BoardDialogue::RestartPlan plan;
    // Asking for the line end as well keeps a line that has arrived only in part, with its address
    // cut short, from counting as the finished start-up.
    plan.upWhen = [](const QString &text) { return text.contains("running at") && text.endsWith('\n'); };
    const qint64 start = b.clock.Now();
    const BoardDialogue::Restarted back = b.console.dialogue.Restart("CPU RESTART", plan);
    QVERIFY(!back.end);
    QVERIFY(back.restarted);
    QVERIFY2(back.bootText.contains("Connected 192.168.4.23") && back.bootText.contains("running at"),
             qPrintable(back.bootText));
    // The join's lines follow the echo directly, yet they belong to the start-up text; the reply
    // must stop before them.
    QVERIFY2(!back.reply.contains("Connected"), qPrintable(back.reply));
    // The limits are 4000 and 8000 ms after the command, far below 40 s, so a wait that missed the
    // start-up line and ran to its limit would fail in both rows.
    QVERIFY2(b.clock.Now() - start < startUpAt + 3000, qPrintable(QString::number(b.clock.Now() - start)));
}

// Makes a main without a GUI application, so the tests need no display. The generated moc file has
// to be included after it because the test class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(ConsoleExchangeTest)
#include "tst_console_exchange.moc"
