#include "foundation/stop_token.h"
#include "foundation/tool_context.h"
#include "install/console_transfer.h"
#include "install/xmodem_sender.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "support/scripted_receiver.h"
#include "support/tool_fixture.h"

#include <QtTest>

Q_DECLARE_METATYPE(XmodemEnd)

namespace {

const QByteArray Command = "XMODEM RECEIVE \"a.txt\"";

QByteArray Pattern(qint64 size)
{
    QByteArray data(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 37 + i / 128) & 0xFF); // every byte value, the control bytes included
    return data;
}

// Every progress report of a transfer: the bytes accepted so far, and whether every block is.
using ProgressReports = QList<QPair<qint64, bool>>;

// The install's transfer on the console of a simulated board at its prompt, on the virtual clock:
// the receive command typed, the firmware's receiver, the log.
struct Bench : ToolFixture {
    SimulatedBoard &board;
    ProgressReports progress;
    Bench() : board(boards.Add("COM3")) { Open(); }
    bool Open()
    {
        const bool opened = ctx.console.port.Open("COM3", 0);
        window.ResetPumpGap(); // the pumps of the open's settle time are not the sender's
        return opened;
    }
    XmodemEnd Send(const QByteArray &data)
    {
        return SendOverConsole(ctx.console, QString::fromLatin1(Command), data.constData(), data.size(),
                               [this](qint64 done, bool blocksThrough) {
                                   progress.append({done, blocksThrough});
                               })
            .end;
    }
    // The bytes the transfer reported once all its blocks were through; 0 when it never got there.
    qint64 BlocksThrough() const
    {
        for (const auto &report : progress) {
            if (report.second)
                return report.first;
        }
        return 0;
    }
    // The bytes written after the command line and its CR: the packets and EOTs.
    QByteArray Wire() const
    {
        const QByteArray written = board.Written();
        return written.mid(written.indexOf(Command + "\r") + Command.size() + 1);
    }
};

// The sender alone over two callables: a scripted receiver already started, on the virtual clock.
struct Link {
    VirtualClock clock;
    StopToken stop;
    QList<QByteArray> writes;
    XmodemResult Send(ScriptedReceiver &receiver, const QByteArray &data)
    {
        return XmodemSend(receiver.Link(), LineBefore::Quiet, data.constData(), data.size(), XmodemProgress(),
                          stop);
    }
};

} // namespace

class XmodemSenderTest : public QObject {
    Q_OBJECT

private slots:
    // Over the console of a simulated board, as the install sends.
    void consoleLinkReadsAByteOrNothing();
    void storesTheFileInEitherMode_data();
    void storesTheFileInEitherMode();
    void retriesRefusedBlocks_data();
    void retriesRefusedBlocks();
    void cancelEndsAtOnce();
    void receiverDoesNotStart_data();
    void receiverDoesNotStart();
    void boardTextCannotChooseTheMode_data();
    void boardTextCannotChooseTheMode();
    void givingUpCancelsTheReceiver_data();
    void givingUpCancelsTheReceiver();
    void slowBoardAcknowledgesTheEot_data();
    void slowBoardAcknowledgesTheEot();
    void unansweredEotIsLogged();
    void blockNumbersWrap();
    void shortAndEmptyData();
    void progressAfterFirstEveryEighthAndEnd();
    void windowClosedDuringTransfer();
    // The sender alone, over a scripted receiver's two callables.
    void unansweredEotWaitsLongerEachTime();
    void lateAskAndRefusedEot();
    void canEndsOnlyAsAPair_data();
    void canEndsOnlyAsAPair();
    void ctrlCInTheEotWaitSendsNothingMore();
    void answerTakenOnlyForTheBlockJustSent_data();
    void answerTakenOnlyForTheBlockJustSent();
};

// The console's link waits the whole time for nothing, pumping the front end at least every 20 ms
// (each pause ends as soon as a byte comes, so a longer one costs no time), and hands over a byte as
// soon as it comes.
void XmodemSenderTest::consoleLinkReadsAByteOrNothing()
{
    Bench b;
    b.ctx.console.port.Close();
    b.board.knobs.ansiBeforePrompt = false;
    QVERIFY(b.Open());
    const ByteLink link = ConsoleByteLink(b.ctx.console);
    qint64 start = b.clock.Now();
    QCOMPARE(link.readByte(500), std::nullopt);
    QCOMPARE(b.clock.Now() - start, 500);
    QVERIFY(b.window.LongestPumpGap() <= 20);

    link.write("\r", 1); // the board echoes and prompts
    start = b.clock.Now();
    QCOMPARE(link.readByte(500), std::optional<unsigned char>('\r'));
    QVERIFY(b.clock.Now() - start < 20); // the echo's own time, not a pause's
    b.ctx.tool.stop.Request(StopKind::Now);
    QCOMPARE(link.readByte(500), std::optional<unsigned char>('\n')); // a stop is the sender's to see
}

void XmodemSenderTest::storesTheFileInEitherMode_data()
{
    QTest::addColumn<XmodemReceiver::Mode>("mode");
    QTest::addColumn<int>("packetLength");
    QTest::newRow("NAK first: checksum packets") << XmodemReceiver::Mode::Checksum << 132;
    QTest::newRow("C first: CRC-16 packets") << XmodemReceiver::Mode::Crc << 133;
}

void XmodemSenderTest::storesTheFileInEitherMode()
{
    QFETCH(XmodemReceiver::Mode, mode);
    QFETCH(int, packetLength);
    Bench b;
    b.board.knobs.xmodemMode = mode;
    const QByteArray data = Pattern(768);
    QCOMPARE(b.Send(data), XmodemEnd::Sent);
    QCOMPARE(b.board.files["a.txt"], data);
    QCOMPARE(b.Wire().size(), 6 * packetLength + 1); // six blocks, one EOT
    QVERIFY(b.Wire().endsWith('\x04'));
    QVERIFY(b.window.Log().isEmpty());
    QCOMPARE(b.BlocksThrough(), 768);
    QVERIFY(b.ctx.console.port.IsOpen());
}

void XmodemSenderTest::retriesRefusedBlocks_data()
{
    QTest::addColumn<int>("naks");
    QTest::addColumn<int>("silences");
    QTest::addColumn<XmodemEnd>("end");
    QTest::addColumn<qint64>("atLeastMs");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("a NAK sends the block again") << 1 << 0 << XmodemEnd::Sent << 0LL << QStringList();
    QTest::newRow("nine NAKs still leave the tenth try") << 9 << 0 << XmodemEnd::Sent << 0LL << QStringList();
    QTest::newRow("ten NAKs fail the block")
        << 10 << 0 << XmodemEnd::BlockRefused << 0LL
        << QStringList{"  Block 3 of 4 was not accepted after 10 tries."};
    QTest::newRow("silence: nine waits of 10 s, then ACK")
        << 0 << 9 << XmodemEnd::Sent << 90000LL << QStringList();
    QTest::newRow("silence: ten waits of 10 s fail the block")
        << 0 << 10 << XmodemEnd::BlockRefused << 100000LL
        << QStringList{"  Block 3 of 4 was not accepted after 10 tries."};
}

void XmodemSenderTest::retriesRefusedBlocks()
{
    QFETCH(int, naks);
    QFETCH(int, silences);
    QFETCH(XmodemEnd, end);
    QFETCH(qint64, atLeastMs);
    QFETCH(QStringList, log);
    Bench b;
    if (naks)
        b.board.knobs.xmodem.nakBlocks[3] = naks;
    if (silences)
        b.board.knobs.xmodem.silentBlocks[3] = silences;
    const QByteArray data = Pattern(4 * 128);
    const bool sent = end == XmodemEnd::Sent;
    const qint64 start = b.clock.Now();
    QCOMPARE(b.Send(data), end);
    QVERIFY(b.clock.Now() - start >= atLeastMs);
    QVERIFY(b.clock.Now() - start < atLeastMs + (sent ? 5000 : 10000)); // a failure also cancels
    QCOMPARE(b.window.Log(), log);
    const int tries = sent ? naks + silences + 1 : 10;
    const int blocksWritten = sent ? 4 + tries - 1 : 2 + tries;
    QCOMPARE(b.Wire().size() / 132, blocksWritten);
    if (sent)
        QCOMPARE(b.board.files["a.txt"], data);
    else
        QCOMPARE(b.BlocksThrough(), 0); // the transfer never got to its end
}

void XmodemSenderTest::cancelEndsAtOnce()
{
    Bench b;
    b.board.knobs.xmodem.cancelAfterBlock = 2;
    QCOMPARE(b.Send(Pattern(8 * 128)), XmodemEnd::Cancelled);
    QCOMPARE(b.Wire().size(), 2 * 132); // no retry, no EOT
    QVERIFY(b.window.Log().isEmpty());
    // The blocks the board acknowledged stay in the file, as the firmware leaves a cut transfer.
    QCOMPARE(b.board.files.at("a.txt").size(), qsizetype(256));
    QCOMPARE(b.BlocksThrough(), 0);
}

void XmodemSenderTest::receiverDoesNotStart_data()
{
    QTest::addColumn<QString>("errorPrefix");
    QTest::addColumn<QString>("startError");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<qint64>("minMs");
    QTest::addColumn<qint64>("maxMs");
    // After the drain (the line quiet 50 ms) and the echo (taken 50 ms after it is whole).
    QTest::newRow("an error fails at once, not after 30 s, and shows the board's whole line")
        << "Error: "
        << "Cannot find file" << false << "  The Pico did not start the transfer. Error: Cannot find file"
        << 100LL << 1500LL;
    QTest::newRow("an error with a space before the colon, a C in it kept")
        << "Error : "
        << "Cannot Create file" << false
        << "  The Pico did not start the transfer. Error : Cannot Create file" << 100LL << 1500LL;
    QTest::newRow("nothing but the prompt: 30 s, then the prompt is shown")
        << "Error: " << QString() << true << "  The Pico did not start the transfer. > " << 30100LL
        << 31300LL;
}

void XmodemSenderTest::receiverDoesNotStart()
{
    QFETCH(QString, errorPrefix);
    QFETCH(QString, startError);
    QFETCH(bool, silent);
    QFETCH(QString, logLine);
    QFETCH(qint64, minMs);
    QFETCH(qint64, maxMs);
    Bench b;
    b.board.knobs.ansiBeforePrompt = false;
    b.board.knobs.autowrapAtEachLine = false; // the failure line shows the prompt's bytes as they came
    b.board.knobs.errorPrefix = errorPrefix;
    b.board.knobs.xmodemStartError = startError;
    if (silent)
        b.board.knobs.customReply = [](const QString &line) -> std::optional<QByteArray> {
            if (line.startsWith("XMODEM"))
                return QByteArray();
            return std::nullopt;
        };
    const qint64 start = b.clock.Now();
    QCOMPARE(b.Send(Pattern(256)), XmodemEnd::NotStarted);
    QVERIFY2(b.clock.Now() - start >= minMs, qPrintable(QString::number(b.clock.Now() - start)));
    QVERIFY2(b.clock.Now() - start <= maxMs, qPrintable(QString::number(b.clock.Now() - start)));
    QCOMPARE(b.window.Log(), QStringList{logLine});
    QVERIFY(!b.Wire().contains('\x01'));
}

void XmodemSenderTest::boardTextCannotChooseTheMode_data()
{
    QTest::addColumn<qint64>("perByteDelayMs");
    QTest::addColumn<QByteArray>("chatter");
    // The echo of XMODEM RECEIVE "a.txt" comes a byte every 60 ms, so its "C" arrives after the CR.
    QTest::newRow("a late echo of the command: the C of RECEIVE") << 60LL << QByteArray();
    QTest::newRow("a line of board text that starts with C") << 0LL << QByteArray("Connected\r\n");
    QTest::newRow("a C alone on a line of board text") << 0LL << QByteArray("C\r\n");
}

// The firmware's receiver checks sums only and refuses every CRC packet, so a "C" in text taken for
// its request would fail the whole transfer.
void XmodemSenderTest::boardTextCannotChooseTheMode()
{
    QFETCH(qint64, perByteDelayMs);
    QFETCH(QByteArray, chatter);
    Bench b;
    b.board.knobs.perByteDelayMs = perByteDelayMs;
    if (!chatter.isEmpty()) {
        b.ctx.console.port.Close();
        b.board.knobs.chatterText = chatter;
        b.board.knobs.chatterIntervalMs = 700;
        QVERIFY(b.Open());
    }
    const QByteArray data = Pattern(4 * 128);
    // Text only before the transfer: a byte that answers an EOT is taken as its refusal.
    b.window.OnPump([&b] {
        if (b.Wire().contains('\x01'))
            b.board.knobs.chatterIntervalMs = 0;
    });
    const XmodemEnd end = b.Send(data);
    QVERIFY2(end == XmodemEnd::Sent, qPrintable(b.window.Log().join('\n')));
    QCOMPARE(b.board.files["a.txt"], data);
    QCOMPARE(b.Wire().size(), 4 * 132 + 1); // checksum packets, none refused
}

void XmodemSenderTest::givingUpCancelsTheReceiver_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<XmodemEnd>("end");
    QTest::newRow("a block refused 10 times") << "naks" << XmodemEnd::BlockRefused;
    QTest::newRow("the window closes while a block waits for its answer") << "close" << XmodemEnd::Stopped;
}

// The firmware's receiver ignores Ctrl-C and never gives up once blocks flow: a sender that gives
// up sends CAN CAN CAN and reads until the board is quiet, so the console is at its prompt again.
void XmodemSenderTest::givingUpCancelsTheReceiver()
{
    QFETCH(QString, fault);
    QFETCH(XmodemEnd, end);
    Bench b;
    b.board.knobs.ansiBeforePrompt = false;
    if (fault == "naks")
        b.board.knobs.refusedBlocks = {{"a.txt", 3, 10}};
    if (fault == "close") {
        b.board.knobs.xmodem.silentBlocks[3] = 1;
        b.window.RequestCloseWhen([&b] { return b.Wire().size() >= 3 * 132; });
    }
    QCOMPARE(b.Send(Pattern(6 * 128)), end);
    const QByteArray wire = b.Wire();
    QVERIFY2(wire.endsWith(QByteArray(3, '\x18')), qPrintable(wire.right(8).toHex()));
    QVERIFY(b.board.AtPrompt());
    // The blocks the board acknowledged stay in the file, as the firmware leaves a cut transfer.
    QCOMPARE(b.board.files.at("a.txt").size(), qsizetype(256));
    QCOMPARE(b.ctx.console.port.BytesWaiting(), 0); // the board's answer to the cancel was read
    // The console takes a command at once.
    b.ctx.console.port.WriteText("FILES\r");
    QVERIFY(b.board.Commands().contains("FILES"));
}

void XmodemSenderTest::slowBoardAcknowledgesTheEot_data()
{
    QTest::addColumn<qint64>("quietMs");
    QTest::newRow("a board at full speed: 1.5 s of quiet") << qint64(1500);
    // An EOT every 5 s restarted the board's 6 s wait, so the ACK never came.
    QTest::newRow("the firmware in an emulator: 6 s of quiet, longer than the first wait") << qint64(6000);
    QTest::newRow("slower still: 15 s of quiet") << qint64(15000);
}

void XmodemSenderTest::slowBoardAcknowledgesTheEot()
{
    QFETCH(qint64, quietMs);
    Bench b;
    b.board.knobs.xmodem.quietMs = quietMs;
    const QByteArray data = Pattern(256);
    QCOMPARE(b.Send(data), XmodemEnd::Sent);
    QCOMPARE(b.board.files["a.txt"], data);
    QVERIFY(b.window.Log().isEmpty());
}

// A board that takes every block and never answers the EOT: the install says so.
void XmodemSenderTest::unansweredEotIsLogged()
{
    ScriptedToolFixture f;
    QVERIFY(f.ctx.console.port.Open("COM5", 0));
    const QByteArray data = Pattern(128);
    char sum = 0;
    for (char c : data)
        sum = char(sum + c);
    f.board.Answer("\r", "\x15");                                       // the receiver asks for checksums
    f.board.Answer(QByteArray("\x01\x01\xfe", 3) + data + sum, "\x06"); // and takes block 1
    QCOMPARE(SendOverConsole(f.ctx.console, QString::fromLatin1(Command), data.constData(), data.size()).end,
             XmodemEnd::EotUnanswered);
    QCOMPARE(f.window.Log(),
             QStringList{"  The Pico did not acknowledge the end of the transfer (EOT) after 10 tries."});
    QVERIFY(f.board.Written().endsWith(QByteArray(10, '\x04') + QByteArray(3, '\x18'))); // then cancelled
}

void XmodemSenderTest::blockNumbersWrap()
{
    Bench b;
    const QByteArray data = Pattern(257 * 128);
    QCOMPARE(b.Send(data), XmodemEnd::Sent);
    QCOMPARE(b.board.files["a.txt"], data); // the receiver checks every number against its own count
    const QByteArray wire = b.Wire();
    const QByteArray block255 = wire.mid(254 * 132, 3);
    const QByteArray block256 = wire.mid(255 * 132, 3);
    const QByteArray block257 = wire.mid(256 * 132, 3);
    QCOMPARE(block255, QByteArray("\x01\xff\x00", 3));
    QCOMPARE(block256, QByteArray("\x01\x00\xff", 3));
    QCOMPARE(block257, QByteArray("\x01\x01\xfe", 3));
}

// XMODEM moves whole blocks: a short last block is filled with SUB, so no byte is lost (the install
// pack's sizes are all multiples of 128, so its files never have one). No data: only the EOT.
void XmodemSenderTest::shortAndEmptyData()
{
    Bench b;
    const QByteArray shortData = Pattern(100);
    QCOMPARE(b.Send(shortData), XmodemEnd::Sent);
    QCOMPARE(b.board.files["a.txt"], shortData + QByteArray(28, '\x1a'));
    QCOMPARE(b.Wire().size(), 132 + 1);

    Bench e;
    QCOMPARE(e.Send(QByteArray()), XmodemEnd::Sent);
    QCOMPARE(e.Wire(), QByteArray("\x04"));
    QCOMPARE(e.board.files["a.txt"], QByteArray());
}

void XmodemSenderTest::progressAfterFirstEveryEighthAndEnd()
{
    Bench b;
    QCOMPARE(b.Send(Pattern(17 * 128)), XmodemEnd::Sent);
    // Blocks 1, 9 and 17, then the end, with every block through.
    const ProgressReports expected{{128, false}, {9 * 128, false}, {17 * 128, false}, {17 * 128, true}};
    QCOMPARE(b.progress, expected);
    QCOMPARE(b.BlocksThrough(), 17 * 128);
}

void XmodemSenderTest::windowClosedDuringTransfer()
{
    Bench b;
    // The simulated receiver answers at once, so the sender pumps only while an answer is late.
    b.board.knobs.xmodem.silentBlocks[4] = 1;
    b.window.RequestCloseWhen([&b] { return b.Wire().size() >= 4 * 132; });
    QCOMPARE(b.Send(Pattern(10 * 128)), XmodemEnd::Stopped);
    QVERIFY(b.ctx.tool.stop.Requested());
    QCOMPARE(b.window.Log(),
             QStringList{"Stopping ..."}); // the pump answers the close; the transfer logs nothing
    // No retry of the block, no EOT: the receiver is cancelled, so the board is left at its prompt.
    QCOMPARE(b.Wire(), b.Wire().left(4 * 132) + QByteArray(3, '\x18'));
    QVERIFY(b.board.AtPrompt());
    QCOMPARE(b.BlocksThrough(), 0);
    QVERIFY(b.ctx.console.port.IsOpen());
}

void XmodemSenderTest::unansweredEotWaitsLongerEachTime()
{
    Link l;
    // NAK asks; block 1 -> ACK; then silence for every EOT.
    ScriptedReceiver receiver(l.clock, QList<QByteArray>{"\x15", "\x06"}, l.writes);
    const XmodemResult result = l.Send(receiver, Pattern(128));
    QCOMPARE(result.end, XmodemEnd::EotUnanswered);
    QCOMPARE(l.writes.mid(1, 10), QList<QByteArray>(10, QByteArray("\x04")));
    QCOMPARE(l.writes.mid(11), QList<QByteArray>{QByteArray(3, '\x18')}); // the receiver is cancelled
    // 5 s, 10 s, then 20 s for each of the other eight EOTs, then the cancel's quiet.
    QVERIFY(l.clock.Now() >= 5000 + 10000 + 8 * 20000);
    QVERIFY(l.clock.Now() <= 5000 + 10000 + 8 * 20000 + 100 + 2100);
}

void XmodemSenderTest::lateAskAndRefusedEot()
{
    Link l;
    // "C" asks; block 1 -> a late "C" and an echo before the ACK; block 2 -> ACK; EOT -> NAK;
    // EOT -> ACK.
    ScriptedReceiver receiver(l.clock, QList<QByteArray>{"C", "C\r\x06", "\x06", "\x15", "\x06"}, l.writes);
    QCOMPARE(l.Send(receiver, Pattern(256)).end, XmodemEnd::Sent);
    QCOMPARE(l.writes.size(), 4);
    QCOMPARE(l.writes[0].size(), 133);
    QCOMPARE(l.writes[1].size(), 133); // the late "C" used up no try: block 2 follows at once
    QCOMPARE(uchar(l.writes[1][1]), 2);
    QCOMPARE(l.writes[2], QByteArray("\x04"));
    QCOMPARE(l.writes[3], QByteArray("\x04"));
}

// The firmware's receiver repeats its NAK every 2 s until block 1 comes. A NAK that crosses block 1
// on the wire is no refusal of it: the block goes again, and the receiver acknowledges both copies
// (the second as a repeat). Taken for the next block, the second ACK would hide that block's refusal
// and the sender would run one block ahead, ending "done" with a block never stored.
void XmodemSenderTest::answerTakenOnlyForTheBlockJustSent_data()
{
    QTest::addColumn<qint64>("repeatAckMs"); // when the repeat's ACK comes, after the copy is written
    QTest::newRow("the repeat's ACK waiting when block 2 is due") << 5LL;
    QTest::newRow("the repeat's ACK still on its way when block 2 is due") << 300LL;
}

void XmodemSenderTest::answerTakenOnlyForTheBlockJustSent()
{
    QFETCH(qint64, repeatAckMs);
    Link l;
    const QList<ScriptedReceiver::Answer> answers{
        {{0, "\x15"}},              // the receiver asks for checksum mode
        {{0, "\x15"}, {5, "\x06"}}, // block 1: the 2 s NAK crossing it, then its ACK
        {{repeatAckMs, "\x06"}},    // block 1 again: a repeat, acknowledged
        {{1500, "\x15"}},           // block 2: refused, once the receiver has been quiet for 1.5 s
        {{5, "\x06"}},              // block 2 again: accepted
        {{1500, "\x06"}},           // EOT
    };
    ScriptedReceiver receiver(l.clock, answers, l.writes);
    const QByteArray data = Pattern(256);
    QCOMPARE(l.Send(receiver, data).end, XmodemEnd::Sent);
    QCOMPARE(l.writes.size(), 5);
    for (int i : {0, 1, 2, 3}) {
        QCOMPARE(l.writes[i].size(), 132);
        QCOMPARE(uchar(l.writes[i][1]), i < 2 ? 1 : 2);
    }
    QCOMPARE(l.writes[3].mid(3, 128), data.mid(128)); // block 2 went again after its refusal
    QCOMPARE(l.writes[4], QByteArray("\x04"));
}

void XmodemSenderTest::canEndsOnlyAsAPair_data()
{
    QTest::addColumn<QByteArray>("answerToBlock1");
    QTest::addColumn<XmodemEnd>("end");
    QTest::addColumn<int>("writes"); // packets and EOTs
    // The firmware's receiver gives up with three CANs back to back.
    QTest::newRow("the firmware's three CANs end the transfer")
        << QByteArray("\x18\x18\x18") << XmodemEnd::Cancelled << 1;
    QTest::newRow("two CANs in a row end it") << QByteArray("\x18\x18") << XmodemEnd::Cancelled << 1;
    QTest::newRow("a lone 0x18 before the ACK is line noise")
        << QByteArray("\x18\x06") << XmodemEnd::Sent << 3;
    QTest::newRow("a lone 0x18 then noise, then the ACK") << QByteArray("\x18 \x06") << XmodemEnd::Sent << 3;
}

void XmodemSenderTest::canEndsOnlyAsAPair()
{
    QFETCH(QByteArray, answerToBlock1);
    QFETCH(XmodemEnd, end);
    QFETCH(int, writes);
    Link l;
    // NAK asks; block 1 -> the answer; block 2 -> ACK; EOT -> ACK.
    ScriptedReceiver receiver(l.clock, QList<QByteArray>{"\x15", answerToBlock1, "\x06", "\x06"}, l.writes);
    QCOMPARE(l.Send(receiver, Pattern(256)).end, end);
    QCOMPARE(l.writes.size(), writes);
}

// Ctrl-C while the EOT waits for its answer: the wait ends at once, and neither another EOT nor a
// CAN goes to the board.
void XmodemSenderTest::ctrlCInTheEotWaitSendsNothingMore()
{
    Link l;
    // NAK asks; block 1 -> ACK; then silence for the EOT.
    ScriptedReceiver receiver(l.clock, QList<QByteArray>{"\x15", "\x06"}, l.writes);
    ByteLink link = receiver.Link();
    qint64 stoppedAt = -1;
    const auto read = link.readByte;
    // Ctrl-C a second after the EOT went, as the front end would take it in while the link waits.
    link.readByte = [&](qint64 ms) {
        if (stoppedAt < 0 && l.writes.size() == 2)
            stoppedAt = l.clock.Now() + 1000;
        if (stoppedAt >= 0 && l.clock.Now() >= stoppedAt)
            l.stop.Request(StopKind::Now);
        return read(ms);
    };
    const QByteArray data = Pattern(128);
    QCOMPARE(XmodemSend(link, LineBefore::Quiet, data.constData(), data.size(), XmodemProgress(), l.stop).end,
             XmodemEnd::Stopped);
    QCOMPARE(l.writes.size(), 2);
    QCOMPARE(l.writes.last(), QByteArray("\x04"));
    QVERIFY2(l.clock.Now() - stoppedAt <= 50, qPrintable(QString::number(l.clock.Now() - stoppedAt)));
}

QTEST_GUILESS_MAIN(XmodemSenderTest)
#include "tst_xmodem_sender.moc"
