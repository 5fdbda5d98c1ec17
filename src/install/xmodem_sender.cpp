#include "install/xmodem_sender.h"

#include "link/board_commands.h"
#include "link/board_console.h"

#include <cstring>

namespace {

constexpr unsigned char Soh = 0x01;    // first byte of every 128-byte packet
constexpr unsigned char Ack = 0x06;    // packet or EOT accepted
constexpr unsigned char Nak = 0x15;    // before the first packet: checksum mode; after one: send it again
constexpr unsigned char Can = 0x18;    // either side gives up on the transfer: two in a row (see below)
constexpr unsigned char AskCrc = 0x43; // "C": before the first packet, the receiver wants CRC-16
constexpr unsigned char Eot = 0x04;    // end of transmission
constexpr unsigned char Sub = 0x1A;    // fills a short last block, as XMODEM senders do
constexpr int PacketHeaderSize = 3;    // SOH, block number, its complement
constexpr int PacketBufferSize = PacketHeaderSize + XmodemBlockSize + 2;
constexpr int ReceiveBufferSize = 1024;
constexpr unsigned char LineFeed = 0x0A;

constexpr qint64 StaleInputMs = 200;  // input dropped before the command is typed
constexpr qint64 EchoMs = 500;        // the board's echo of the typed command, dropped
constexpr qint64 StartWaitMs = 30000; // for the receiver's first "C" or NAK
constexpr qint64 StartByteMs = 500;
constexpr qint64 ErrorLineMs = 500; // the rest of an error line, after its "rror"
// A request byte stands on its own: after a line end or this much quiet, and not followed at once
// by more text. The firmware asks only after 1.5 s of quiet, then waits 2 s for a block.
constexpr qint64 RequestQuietMs = 250;
constexpr qint64 RequestFollowMs = 100;
constexpr qint64 StoppedRequestMs = 5000; // after a stop, for the request that is then cancelled
// The firmware acknowledges a cancel once its input has been quiet for 1.5 s, then prints an error
// and its prompt; the drain waits for a longer quiet than that, within a limit for a chatty board.
constexpr qint64 DrainQuietMs = 2000;
constexpr qint64 DrainLimitMs = 10000;
constexpr int CancelBytes = 3;
constexpr qint64 BlockAnswerMs = 10000; // each wait for ACK, NAK or CAN after a packet
// The firmware's receiver gives up by sending three CANs back to back (after 1.5 s of quiet on its
// input), so a cancel is two CANs in a row; a lone 0x18 is line noise and ends nothing. The second
// follows the first at once; this is the margin for a busy host.
constexpr qint64 CanFollowMs = 1000;
// After a block that went more than once, the receiver may still answer the other copies (it
// acknowledges a repeat of the block it has). Its answers come within a block's round trip; the
// firmware waits 2 s a try, 16 tries, for the next block, so this quiet costs it nothing.
constexpr qint64 RepeatAnswersQuietMs = 1000;
constexpr qint64 RepeatAnswersLimitMs = 5000;
// The firmware acknowledges an EOT only once its input has been quiet for 1.5 s, and each EOT
// starts that quiet anew, so an EOT repeated sooner than a slow board's quiet is never answered
// (the firmware in an emulator, at a quarter of a board's speed, waits 6 s). Each silent wait is
// twice the one before, up to the limit.
constexpr qint64 EotAnswerMs = 5000;
constexpr qint64 EotAnswerLimitMs = 20000;
constexpr int BlockTries = 10;
constexpr int EotTries = 10;
constexpr int ProgressEveryBlocks = 8; // the bar moves every 1,024 bytes
constexpr int StartTextShown = 200;    // characters of the board's text in the log line

enum class TransferMode { None, Crc, Checksum, Stopped };

bool IsLineEnd(qint64 b)
{
    return b == CarriageReturn || b == LineFeed;
}

// Whether a wait for the board ends at a stop request: any stop, only a stop now (Ctrl-C), or none.
enum class OnStop { End, EndNow, WaitOn };

// The byte (0 to 255) or -1 when none came within the time-out; with OnStop::End, -2 as soon as
// nothing waits while a stop is asked for. A byte already waiting is taken even then.
qint64 ReadByte(BoardConsole &console, qint64 timeoutMs, OnStop onStop)
{
    const Clock &clock = console.Tool().clock;
    const qint64 deadline = clock.Now() + timeoutMs;
    char byte = 0;
    for (;;) {
        if (console.BytesWaiting() >= 1 && console.Read(&byte, 1) == 1)
            return static_cast<unsigned char>(byte);
        if (onStop == OnStop::End && console.StopAsked())
            return -2;
        if (onStop == OnStop::EndNow && console.StopNow())
            return -2;
        console.Pump();
        // A 1 ms pause that ends as soon as a byte arrives, so a block costs about its round trip.
        console.WaitForInput(1);
        if (clock.Now() > deadline)
            return -1;
    }
}

qint64 ReadByteThroughStop(BoardConsole &console, qint64 timeoutMs)
{
    return ReadByte(console, timeoutMs, OnStop::WaitOn);
}

// Waits for the receiver to ask for data: NAK (checksum) or "C" (CRC-16). Either counts only as a
// byte on its own, so a letter in the board's text (a late echo of "XMODEM RECEIVE", a line
// of its output) cannot choose the mode. The board's printable text is kept as it came; an
// error line ("rror" matches "Error" and "error" as the firmware versions print them) is read to
// its end and ends the wait. Before the wait the line was quiet (no echo came), or the board was
// just heard.
enum class LineBefore { Quiet, Heard };

TransferMode AwaitRequest(BoardConsole &console, qint64 limitMs, OnStop onStop, LineBefore before,
                          QString &text)
{
    const Clock &clock = console.Tool().clock;
    const qint64 start = clock.Now();
    qint64 lastByteAt = before == LineBefore::Quiet ? start - RequestQuietMs : start;
    bool afterLineEnd = false;
    qint64 pending = -1; // a byte read while looking past a request candidate
    for (;;) {
        qint64 b = pending;
        pending = -1;
        if (b < 0)
            b = ReadByte(console, StartByteMs, onStop);
        if (b == -2)
            return TransferMode::Stopped;
        const qint64 now = clock.Now();
        if (b >= 0) {
            const bool onItsOwn = afterLineEnd || now - lastByteAt >= RequestQuietMs;
            lastByteAt = now;
            afterLineEnd = IsLineEnd(b);
            if ((b == Nak || b == AskCrc) && onItsOwn) {
                const qint64 next = ReadByte(console, RequestFollowMs, onStop);
                if (next == -1)
                    return b == Nak ? TransferMode::Checksum : TransferMode::Crc;
                if (next == -2)
                    return TransferMode::Stopped;
                pending = next;
            }
            if (b >= 32)
                text += QChar(ushort(b));
        }
        if (text.contains(QLatin1String("rror"))) {
            // The rest of the error line says why.
            const qint64 lineEnd = clock.Now() + ErrorLineMs;
            if (pending >= 32)
                text += QChar(ushort(pending));
            while (!IsLineEnd(pending) && clock.Now() < lineEnd) {
                pending = ReadByteThroughStop(console, lineEnd - clock.Now());
                if (pending >= 32)
                    text += QChar(ushort(pending));
            }
            return TransferMode::None;
        }
        if (clock.Now() - start >= limitMs)
            return TransferMode::None;
    }
}

// Reads and drops what the board prints until it has been quiet for a while, even after a stop.
void DrainUntilQuiet(BoardConsole &console)
{
    const Clock &clock = console.Tool().clock;
    const qint64 limit = clock.Now() + DrainLimitMs;
    while (clock.Now() < limit) {
        if (ReadByteThroughStop(console, qMin(DrainQuietMs, limit - clock.Now())) < 0)
            return;
    }
}

// A receiver left running would take every later command line as data, and the firmware's receiver
// ignores Ctrl-C while it runs; two CANs between blocks are its way out. The third covers a CAN lost in a
// block the receiver was still reading.
void CancelReceiver(BoardConsole &console)
{
    const QByteArray cancel(CancelBytes, char(Can));
    console.Write(cancel.constData(), cancel.size());
    DrainUntilQuiet(console);
}

// Types the receive command and waits for the receiver to ask for data. The board's text is kept
// so that an error it printed instead can be shown.
TransferMode StartReceiver(BoardConsole &console, const QString &commandLine)
{
    console.Collect(StaleInputMs);
    console.WriteText(commandLine);
    // With no echo at all, the first byte after the CR cannot be a letter of it.
    const bool echoed = !console.Collect(EchoMs).isEmpty();
    // The CR starts the receiver whose command line was typed before it.
    console.WriteText(QString(QLatin1Char(BoardCommand::CarriageReturn)));

    QString text;
    TransferMode mode =
        AwaitRequest(console, StartWaitMs, OnStop::End, echoed ? LineBefore::Heard : LineBefore::Quiet, text);
    if (mode == TransferMode::Stopped) {
        // The receiver is starting: let it ask, then cancel it, so the board is left at its prompt.
        QString ignored;
        const TransferMode asked =
            AwaitRequest(console, StoppedRequestMs, OnStop::WaitOn, LineBefore::Heard, ignored);
        if (asked == TransferMode::Checksum || asked == TransferMode::Crc)
            CancelReceiver(console);
        return TransferMode::Stopped;
    }
    if (mode == TransferMode::None)
        console.Log(QStringLiteral("  The Pico did not start the transfer. ") + text.left(StartTextShown));
    return mode;
}

int BuildPacket(unsigned char *packet, qint64 blockIndex, const char *block, qint64 length, TransferMode mode)
{
    const auto number = static_cast<unsigned char>((blockIndex + 1) % 256);
    packet[0] = Soh;
    packet[1] = number;
    packet[2] = static_cast<unsigned char>(255 - number);
    unsigned char *data = packet + PacketHeaderSize;
    std::memcpy(data, block, size_t(length));
    std::memset(data + length, Sub, size_t(XmodemBlockSize - length));
    if (mode == TransferMode::Crc) {
        const qint64 crc = Crc16Xmodem(data, XmodemBlockSize);
        data[XmodemBlockSize] = static_cast<unsigned char>(crc >> 8);
        data[XmodemBlockSize + 1] = static_cast<unsigned char>(crc & 0xFF);
        return PacketHeaderSize + XmodemBlockSize + 2;
    }
    unsigned sum = 0;
    for (qint64 i = 0; i < XmodemBlockSize; ++i)
        sum += data[i];
    data[XmodemBlockSize] = static_cast<unsigned char>(sum & 0xFF);
    return PacketHeaderSize + XmodemBlockSize + 1;
}

// Input already waiting answers no packet still to be written: a request the receiver repeated
// (the firmware NAKs every 2 s until block 1 comes), an answer to an earlier copy, noise. Dropped, so
// the next answer read is the one to the packet written next. Two CANs in a row among it still end
// the transfer: the result is whether they were there.
bool DropWaitingInput(BoardConsole &console)
{
    char buffer[ReceiveBufferSize];
    bool cancelled = false;
    bool afterCan = false;
    for (;;) {
        const qint64 waiting = console.BytesWaiting();
        const qint64 got = waiting > 0 ? console.Read(buffer, qMin<qint64>(waiting, ReceiveBufferSize)) : 0;
        if (got <= 0)
            return cancelled;
        for (qint64 i = 0; i < got; ++i) {
            const bool can = static_cast<unsigned char>(buffer[i]) == Can;
            cancelled = cancelled || (can && afterCan);
            afterCan = can;
        }
    }
}

// A NAK that crossed the block on the wire (the receiver's own time-out) is no refusal of it: the
// block went again, and the receiver may answer both copies. Its answers are dropped until it has
// been quiet, so the ACK of the repeat is not taken for the next block.
void DropAnswersToRepeats(BoardConsole &console)
{
    const Clock &clock = console.Tool().clock;
    const qint64 limit = clock.Now() + RepeatAnswersLimitMs;
    while (clock.Now() < limit) {
        if (ReadByteThroughStop(console, qMin(RepeatAnswersQuietMs, limit - clock.Now())) < 0)
            return;
    }
}

// ACK, NAK or CAN (two in a row), or a negative ReadBoardByte result. Anything else after a packet
// (a late "C", an echo, the board's keep-alive, a lone 0x18) is noise and starts a fresh wait.
qint64 ReadBlockAnswer(BoardConsole &console)
{
    qint64 pending = -1;
    for (;;) {
        const qint64 b = pending >= 0 ? pending : ReadBoardByte(console, BlockAnswerMs);
        pending = -1;
        if (b < 0 || b == Ack || b == Nak)
            return b;
        if (b != Can)
            continue;
        const qint64 next = ReadBoardByte(console, CanFollowMs);
        if (next == Can || next == -2)
            return next;
        pending = next; // the byte after a lone CAN may be the answer itself
    }
}

enum class BlockResult { Accepted, Refused, Cancelled, Stopped };

BlockResult SendBlock(BoardConsole &console, const unsigned char *packetBytes, int packetLength)
{
    const char *packet = reinterpret_cast<const char *>(packetBytes);
    for (int attempt = 0; attempt < BlockTries; ++attempt) {
        if (DropWaitingInput(console))
            return BlockResult::Cancelled;
        console.Write(packet, packetLength);
        const qint64 answer = ReadBlockAnswer(console);
        if (answer == Ack) {
            if (attempt > 0)
                DropAnswersToRepeats(console);
            return BlockResult::Accepted;
        }
        if (answer == Can)
            return BlockResult::Cancelled; // the receiver has ended already
        if (answer == -2)
            return BlockResult::Stopped;
        // NAK, or 10 s of silence: the try is used up.
    }
    return BlockResult::Refused;
}

// The value is -2 when a stop ended it, otherwise whether the EOT was acknowledged. Once every
// block is through, the answer to the EOT is still awaited after a stop request (the window closing;
// the firmware gives it after 1.5 s of quiet), so a file sent whole is not thrown away at its last
// byte. A stop now (Ctrl-C) ends the wait at once, and nothing more is sent.
int EndTransfer(BoardConsole &console)
{
    const char eot = char(Eot);
    qint64 answerMs = EotAnswerMs;
    for (int attempt = 0; attempt < EotTries; ++attempt) {
        if (console.StopNow())
            return -2;
        DropWaitingInput(console);
        console.Write(&eot, 1);
        const qint64 answer = ReadByte(console, answerMs, OnStop::EndNow);
        if (answer == Ack)
            return 1;
        if (console.StopAsked())
            return -2;
        if (answer < 0)
            answerMs = qMin(2 * answerMs, EotAnswerLimitMs);
    }
    return 0;
}

} // namespace

qint64 ReadBoardByte(BoardConsole &console, qint64 timeoutMs)
{
    return ReadByte(console, timeoutMs, OnStop::End);
}

qint64 Crc16Xmodem(const unsigned char *data, qint64 count)
{
    quint16 crc = 0;
    for (qint64 i = 0; i < count; ++i) {
        crc ^= quint16(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

bool XmodemSend(BoardConsole &console, const QString &commandLine, const char *data, qint64 size,
                const XmodemProgress &progress)
{
    const TransferMode mode = StartReceiver(console, commandLine);
    if (mode == TransferMode::None || mode == TransferMode::Stopped)
        return false;

    // A short last block is filled up rather than dropped, so no byte of the data is lost. The
    // install pack's sizes are multiples of 128, so its transfers never have one.
    const qint64 blocks = size > 0 ? (size + XmodemBlockSize - 1) / XmodemBlockSize : 0;
    unsigned char packet[PacketBufferSize];
    for (qint64 i = 0; i < blocks; ++i) {
        const qint64 length = qMin(XmodemBlockSize, size - i * XmodemBlockSize);
        const int packetLength = BuildPacket(packet, i, data + i * XmodemBlockSize, length, mode);
        const BlockResult result = SendBlock(console, packet, packetLength);
        if (result == BlockResult::Cancelled)
            return false;
        if (result == BlockResult::Stopped) {
            CancelReceiver(console);
            return false;
        }
        if (result == BlockResult::Refused) {
            console.Log(QStringLiteral("  Block %1 of %2 was not accepted after %3 tries.")
                            .arg(i + 1)
                            .arg(blocks)
                            .arg(BlockTries));
            CancelReceiver(console);
            return false;
        }
        if (i % ProgressEveryBlocks == 0 && progress)
            progress(qMin(size, (i + 1) * XmodemBlockSize), false);
    }

    const int ended = EndTransfer(console);
    if (ended == 0)
        console.Log(
            QStringLiteral("  The Pico did not acknowledge the end of the transfer (EOT) after %1 tries.")
                .arg(EotTries));
    // After Ctrl-C nothing more goes to the board: the receiver has the EOT and ends by itself.
    if (ended == 0 || (ended == -2 && !console.StopNow()))
        CancelReceiver(console);
    if (ended == -2)
        return false;
    // The blocks all went through, so they count on the bar even if the EOT went unanswered.
    if (progress)
        progress(size, true);
    return ended == 1;
}
