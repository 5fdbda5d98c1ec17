#include "install/xmodem_sender.h"

#include "foundation/stop_token.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "seams/clock.h"

#include <cstring>

namespace {

constexpr unsigned char Soh = 0x01;    // first byte of every 128-byte packet
constexpr unsigned char Ack = 0x06;    // packet or EOT accepted
constexpr unsigned char Nak = 0x15;    // before the first packet: checksum mode; after one: send it again
constexpr unsigned char Can = 0x18;    // either side gives up on the transfer: two in a row (see below)
constexpr unsigned char AskCrc = 0x43; // "C": before the first packet, the receiver wants CRC-16
constexpr unsigned char Eot = 0x04;    // end of transmission
constexpr unsigned char Sub = 0x1A;    // fills a short last block, as XMODEM senders do
constexpr unsigned char LineFeed = 0x0A;
constexpr int PacketHeaderSize = 3; // SOH, block number, its complement
constexpr int PacketBufferSize = PacketHeaderSize + XmodemBlockSize + 2;

// A wait is read in slices this long, so a stop request is seen within one.
constexpr qint64 StopCheckMs = 10;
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
constexpr int ProgressEveryBlocks = 8; // the bar moves every 1,024 bytes
constexpr int StartTextShown = 200;    // characters of the board's text kept for the log

enum class TransferMode { None, Crc, Checksum, Stopped };

// Whether a wait for the board ends at a stop request: any stop, only a stop now (Ctrl-C), or none.
enum class OnStop { End, EndNow, WaitOn };

// One read as the sender takes it: a byte, none within the time, or none because a stop ended the wait.
struct Got {
    enum class Kind { Byte, Nothing, Stopped };
    Kind kind = Kind::Nothing;
    unsigned char byte = 0;

    bool IsByte() const { return kind == Kind::Byte; }
    bool Is(unsigned char b) const { return IsByte() && byte == b; }
    bool Stopped() const { return kind == Kind::Stopped; }
    bool IsLineEnd() const { return Is(static_cast<unsigned char>(CarriageReturn)) || Is(LineFeed); }
    bool Printable() const { return IsByte() && byte >= 32; }
};

struct Transfer {
    const ByteLink &link;
    const StopToken &stop;

    const Clock &clock() const { return link.clock; }

    bool StopEnds(OnStop onStop) const
    {
        return (onStop == OnStop::End && stop.Requested()) || (onStop == OnStop::EndNow && stop.Now());
    }

    // The byte, or none after `timeoutMs`; a stop that `onStop` names ends the wait as soon as
    // nothing waits. A byte already waiting is taken even then.
    Got Read(qint64 timeoutMs, OnStop onStop) const
    {
        const qint64 deadline = clock().Now() + timeoutMs;
        for (;;) {
            if (const auto b = link.readByte(0))
                return {Got::Kind::Byte, *b};
            if (StopEnds(onStop))
                return {Got::Kind::Stopped};
            if (clock().Now() > deadline)
                return {};
            // A wait that ends as soon as a byte arrives, so a block costs about its round trip.
            if (const auto b = link.readByte(qMin(StopCheckMs, deadline + 1 - clock().Now())))
                return {Got::Kind::Byte, *b};
        }
    }

    Got ReadThroughStop(qint64 timeoutMs) const { return Read(timeoutMs, OnStop::WaitOn); }

    void Write(const char *bytes, qint64 count) const { link.write(bytes, count); }
};

// Waits for the receiver to ask for data: NAK (checksum) or "C" (CRC-16). Either counts only as a
// byte on its own, so a letter in the board's text (a late echo of "XMODEM RECEIVE", a line
// of its output) cannot choose the mode. The board's printable text is kept as it came; an
// error line ("rror" matches "Error" and "error" as the firmware versions print them) is read to
// its end and ends the wait.
TransferMode AwaitRequest(const Transfer &t, qint64 limitMs, OnStop onStop, LineBefore before, QString &text)
{
    const qint64 start = t.clock().Now();
    qint64 lastByteAt = before == LineBefore::Quiet ? start - RequestQuietMs : start;
    bool afterLineEnd = false;
    Got pending; // a byte read while looking past a request candidate
    for (;;) {
        Got b = pending.IsByte() ? pending : t.Read(StartByteMs, onStop);
        pending = Got();
        if (b.Stopped())
            return TransferMode::Stopped;
        const qint64 now = t.clock().Now();
        if (b.IsByte()) {
            const bool onItsOwn = afterLineEnd || now - lastByteAt >= RequestQuietMs;
            lastByteAt = now;
            afterLineEnd = b.IsLineEnd();
            if ((b.Is(Nak) || b.Is(AskCrc)) && onItsOwn) {
                const Got next = t.Read(RequestFollowMs, onStop);
                if (next.Stopped())
                    return TransferMode::Stopped;
                if (!next.IsByte())
                    return b.Is(Nak) ? TransferMode::Checksum : TransferMode::Crc;
                pending = next;
            }
            if (b.Printable())
                text += QChar(ushort(b.byte));
        }
        if (text.contains(QLatin1String(BoardReply::ErrorMark))) {
            // The rest of the error line says why.
            const qint64 lineEnd = t.clock().Now() + ErrorLineMs;
            if (pending.Printable())
                text += QChar(ushort(pending.byte));
            while (!pending.IsLineEnd() && t.clock().Now() < lineEnd) {
                pending = t.ReadThroughStop(lineEnd - t.clock().Now());
                if (pending.Printable())
                    text += QChar(ushort(pending.byte));
            }
            return TransferMode::None;
        }
        if (t.clock().Now() - start >= limitMs)
            return TransferMode::None;
    }
}

// Reads and drops what the board prints until it has been quiet for a while, even after a stop.
void DrainUntilQuiet(const Transfer &t)
{
    const qint64 limit = t.clock().Now() + DrainLimitMs;
    while (t.clock().Now() < limit) {
        if (!t.ReadThroughStop(qMin(DrainQuietMs, limit - t.clock().Now())).IsByte())
            return;
    }
}

// A receiver left running would take every later command line as data, and the firmware's receiver
// ignores Ctrl-C while it runs; two CANs between blocks are its way out. The third covers a CAN lost in a
// block the receiver was still reading.
void CancelReceiver(const Transfer &t)
{
    const QByteArray cancel = XmodemCancelSequence();
    t.Write(cancel.constData(), cancel.size());
    DrainUntilQuiet(t);
}

// Waits for the receiver to ask for data. The board's text is kept so that an error it printed
// instead can be shown.
TransferMode StartTransfer(const Transfer &t, LineBefore lineBefore, QString &text)
{
    const TransferMode mode = AwaitRequest(t, StartWaitMs, OnStop::End, lineBefore, text);
    if (mode == TransferMode::Stopped) {
        // The receiver is starting: let it ask, then cancel it, so the board is left at its prompt.
        QString ignored;
        const TransferMode asked =
            AwaitRequest(t, StoppedRequestMs, OnStop::WaitOn, LineBefore::Heard, ignored);
        if (asked == TransferMode::Checksum || asked == TransferMode::Crc)
            CancelReceiver(t);
    }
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
bool DropWaitingInput(const Transfer &t)
{
    bool cancelled = false;
    bool afterCan = false;
    while (const auto b = t.link.readByte(0)) {
        const bool can = *b == Can;
        cancelled = cancelled || (can && afterCan);
        afterCan = can;
    }
    return cancelled;
}

// A NAK that crossed the block on the wire (the receiver's own time-out) is no refusal of it: the
// block went again, and the receiver may answer both copies. Its answers are dropped until it has
// been quiet, so the ACK of the repeat is not taken for the next block.
void DropAnswersToRepeats(const Transfer &t)
{
    const qint64 limit = t.clock().Now() + RepeatAnswersLimitMs;
    while (t.clock().Now() < limit) {
        if (!t.ReadThroughStop(qMin(RepeatAnswersQuietMs, limit - t.clock().Now())).IsByte())
            return;
    }
}

enum class BlockAnswer { Ack, Nak, Cancel, Silence, Stopped };

// ACK, NAK or CAN (two in a row), silence, or a stop. Anything else after a packet (a late "C", an
// echo, the board's keep-alive, a lone 0x18) is noise and starts a fresh wait.
BlockAnswer ReadBlockAnswer(const Transfer &t)
{
    Got pending;
    for (;;) {
        const Got b = pending.IsByte() ? pending : t.Read(BlockAnswerMs, OnStop::End);
        pending = Got();
        if (b.Stopped())
            return BlockAnswer::Stopped;
        if (!b.IsByte())
            return BlockAnswer::Silence;
        if (b.Is(Ack))
            return BlockAnswer::Ack;
        if (b.Is(Nak))
            return BlockAnswer::Nak;
        if (!b.Is(Can))
            continue;
        const Got next = t.Read(CanFollowMs, OnStop::End);
        if (next.Is(Can))
            return BlockAnswer::Cancel;
        if (next.Stopped())
            return BlockAnswer::Stopped;
        pending = next; // the byte after a lone CAN may be the answer itself
    }
}

enum class BlockResult { Accepted, Refused, Cancelled, Stopped };

BlockResult SendBlock(const Transfer &t, const unsigned char *packetBytes, int packetLength)
{
    const char *packet = reinterpret_cast<const char *>(packetBytes);
    for (int attempt = 0; attempt < XmodemBlockTries; ++attempt) {
        if (DropWaitingInput(t))
            return BlockResult::Cancelled;
        t.Write(packet, packetLength);
        const BlockAnswer answer = ReadBlockAnswer(t);
        if (answer == BlockAnswer::Ack) {
            if (attempt > 0)
                DropAnswersToRepeats(t);
            return BlockResult::Accepted;
        }
        if (answer == BlockAnswer::Cancel)
            return BlockResult::Cancelled; // the receiver has ended already
        if (answer == BlockAnswer::Stopped)
            return BlockResult::Stopped;
        // NAK, or 10 s of silence: the try is used up.
    }
    return BlockResult::Refused;
}

enum class EotEnd { Acknowledged, Unanswered, Stopped };

// Once every block is through, the answer to the EOT is still awaited after a stop request (the
// window closing; the firmware gives it after 1.5 s of quiet), so a file sent whole is not thrown
// away at its last byte. A stop now (Ctrl-C) ends the wait at once, and nothing more is sent.
EotEnd EndTransfer(const Transfer &t)
{
    const char eot = char(Eot);
    qint64 answerMs = EotAnswerMs;
    for (int attempt = 0; attempt < XmodemEotTries; ++attempt) {
        if (t.stop.Now())
            return EotEnd::Stopped;
        DropWaitingInput(t);
        t.Write(&eot, 1);
        const Got answer = t.Read(answerMs, OnStop::EndNow);
        if (answer.Is(Ack))
            return EotEnd::Acknowledged;
        if (t.stop.Requested())
            return EotEnd::Stopped;
        if (!answer.IsByte())
            answerMs = qMin(2 * answerMs, EotAnswerLimitMs);
    }
    return EotEnd::Unanswered;
}

XmodemResult Ended(XmodemEnd end, qint64 blocks)
{
    XmodemResult result;
    result.end = end;
    result.blocks = blocks;
    return result;
}

} // namespace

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

XmodemResult XmodemSend(const ByteLink &link, LineBefore lineBefore, const char *data, qint64 size,
                        const XmodemProgress &progress, const StopToken &stop)
{
    const Transfer t{link, stop};
    // A short last block is filled up rather than dropped, so no byte of the data is lost. The
    // install pack's sizes are multiples of 128, so its transfers never have one.
    const qint64 blocks = size > 0 ? (size + XmodemBlockSize - 1) / XmodemBlockSize : 0;

    QString startText;
    const TransferMode mode = StartTransfer(t, lineBefore, startText);
    if (mode == TransferMode::Stopped)
        return Ended(XmodemEnd::Stopped, blocks);
    if (mode == TransferMode::None) {
        XmodemResult result = Ended(XmodemEnd::NotStarted, blocks);
        result.startText = startText.left(StartTextShown);
        return result;
    }

    unsigned char packet[PacketBufferSize];
    for (qint64 i = 0; i < blocks; ++i) {
        const qint64 length = qMin(XmodemBlockSize, size - i * XmodemBlockSize);
        const int packetLength = BuildPacket(packet, i, data + i * XmodemBlockSize, length, mode);
        const BlockResult result = SendBlock(t, packet, packetLength);
        if (result == BlockResult::Cancelled)
            return Ended(XmodemEnd::Cancelled, blocks);
        if (result == BlockResult::Stopped) {
            CancelReceiver(t);
            return Ended(XmodemEnd::Stopped, blocks);
        }
        if (result == BlockResult::Refused) {
            CancelReceiver(t);
            XmodemResult refused = Ended(XmodemEnd::BlockRefused, blocks);
            refused.refusedBlock = i + 1;
            return refused;
        }
        if (i % ProgressEveryBlocks == 0 && progress)
            progress(qMin(size, (i + 1) * XmodemBlockSize), false);
    }

    const EotEnd ended = EndTransfer(t);
    // After Ctrl-C nothing more goes to the board: the receiver has the EOT and ends by itself.
    if (ended == EotEnd::Unanswered || (ended == EotEnd::Stopped && !stop.Now()))
        CancelReceiver(t);
    if (ended == EotEnd::Stopped)
        return Ended(XmodemEnd::Stopped, blocks);
    // The blocks all went through, so they count on the bar even if the EOT went unanswered.
    if (progress)
        progress(size, true);
    return Ended(ended == EotEnd::Acknowledged ? XmodemEnd::Sent : XmodemEnd::EotUnanswered, blocks);
}

QByteArray XmodemCancelSequence()
{
    return QByteArray(CancelBytes, char(Can));
}
