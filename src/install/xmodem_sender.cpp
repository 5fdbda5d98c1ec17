#include "install/xmodem_sender.h"

#include "foundation/busy_state.h"
#include "foundation/event_pump.h"
#include "foundation/install_progress.h"
#include "foundation/log_pane.h"
#include "foundation/tool_context.h"
#include "link/board_commands.h"
#include "link/console_exchange.h"
#include "link/serial_port_facility.h"

#include <cstring>

namespace {

constexpr unsigned char Soh = 0x01;    // first byte of every 128-byte packet
constexpr unsigned char Ack = 0x06;    // packet or EOT accepted
constexpr unsigned char Nak = 0x15;    // before the first packet: checksum mode; after one: send it again
constexpr unsigned char Can = 0x18;    // the receiver gives up on the transfer
constexpr unsigned char AskCrc = 0x43; // "C": before the first packet, the receiver wants CRC-16
constexpr unsigned char Sub = 0x1A;    // fills a short last block, as XMODEM senders do
constexpr int PacketHeaderSize = 3;    // SOH, block number, its complement

constexpr qint64 StaleInputMs = 200;  // input dropped before the command is typed
constexpr qint64 EchoMs = 500;        // the board's echo of the typed command, dropped
constexpr qint64 StartWaitMs = 30000; // for the receiver's first "C" or NAK
constexpr qint64 StartByteMs = 500;
constexpr qint64 BlockAnswerMs = 10000; // each wait for ACK, NAK or CAN after a packet
constexpr qint64 EotAnswerMs = 5000;
constexpr int BlockTries = 10;
constexpr int EotTries = 10;
constexpr int ProgressEveryBlocks = 8; // the bar moves every 1,024 bytes
constexpr int StartTextShown = 200;    // characters of the board's text in the log line

enum class TransferMode { None, Crc, Checksum };

// Types the receive command and waits for the receiver to ask for data. The board's text is kept
// so that an error it printed instead can be shown.
TransferMode StartReceiver(ToolContext &ctx, const QString &commandLine)
{
    CollectReply(ctx, StaleInputMs);
    SerialWriteText(ctx, BoardPort, commandLine);
    CollectReply(ctx, EchoMs);
    // The CR starts the receiver whose command line was typed before it.
    SerialWriteText(ctx, BoardPort, QString(QLatin1Char(BoardCommand::CarriageReturn)));

    const qint64 start = ctx.clock.Now();
    TransferMode mode = TransferMode::None;
    QString text;
    for (;;) {
        const qint64 b = ReadBoardByte(ctx, StartByteMs);
        if (b == -2)
            return TransferMode::None; // the window is closing: no log line
        if (b == AskCrc)
            mode = TransferMode::Crc;
        else if (b == Nak)
            mode = TransferMode::Checksum;
        if (b >= 32 && b != AskCrc)
            text += QChar(ushort(b));
        // "rror" matches both "Error" and "error" as the firmware versions print them.
        if (text.contains(QLatin1String("rror")))
            break;
        if (mode != TransferMode::None || ctx.clock.Now() - start >= StartWaitMs)
            break;
    }
    if (mode == TransferMode::None)
        LogLine(ctx, QStringLiteral("  The Pico did not start the transfer. ") + text.left(StartTextShown));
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

// ACK, NAK or CAN, or a negative ReadBoardByte result. Anything else after a packet (a late "C",
// an echo, the board's keep-alive) is noise and starts a fresh wait.
qint64 ReadBlockAnswer(ToolContext &ctx)
{
    for (;;) {
        const qint64 b = ReadBoardByte(ctx, BlockAnswerMs);
        if (b < 0 || b == Ack || b == Nak || b == Can)
            return b;
    }
}

enum class BlockResult { Accepted, Refused, Cancelled };

BlockResult SendBlock(ToolContext &ctx, int packetLength)
{
    const char *packet = reinterpret_cast<const char *>(ctx.buffers->packetBuffer);
    for (int attempt = 0; attempt < BlockTries; ++attempt) {
        SerialWrite(ctx, BoardPort, packet, packetLength);
        const qint64 answer = ReadBlockAnswer(ctx);
        if (answer == Ack)
            return BlockResult::Accepted;
        if (answer == Can || answer == -2)
            return BlockResult::Cancelled;
        // NAK, or 10 s of silence: the try is used up.
    }
    return BlockResult::Refused;
}

// The value is -2 when the window is closing, otherwise whether the EOT was acknowledged.
int EndTransfer(ToolContext &ctx)
{
    const char *eot = reinterpret_cast<const char *>(ctx.buffers->eotByte);
    for (int attempt = 0; attempt < EotTries; ++attempt) {
        SerialWrite(ctx, BoardPort, eot, 1);
        const qint64 answer = ReadBoardByte(ctx, EotAnswerMs);
        if (answer == Ack)
            return 1;
        if (answer == -2)
            return -2;
    }
    return 0;
}

} // namespace

qint64 ReadBoardByte(ToolContext &ctx, qint64 timeoutMs)
{
    const qint64 deadline = ctx.clock.Now() + timeoutMs;
    char *byte = reinterpret_cast<char *>(ctx.buffers->byteBuffer);
    for (;;) {
        if (SerialBytesWaiting(ctx, BoardPort) >= 1 && SerialRead(ctx, BoardPort, byte, 1) == 1)
            return static_cast<unsigned char>(byte[0]);
        if (ctx.state.quitRequested)
            return -2;
        PumpEvents(ctx);
        // A 1 ms pause that ends as soon as a byte arrives, so a block costs about its round trip.
        SerialWaitForInput(ctx, BoardPort, 1);
        if (ctx.clock.Now() > deadline)
            return -1;
    }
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

bool XmodemSend(ToolContext &ctx, const QString &commandLine, const char *data, qint64 size)
{
    const TransferMode mode = StartReceiver(ctx, commandLine);
    if (mode == TransferMode::None)
        return false;

    // A short last block is filled up rather than dropped, so no byte of the data is lost. The
    // install pack's sizes are multiples of 128, so its transfers never have one.
    const qint64 blocks = size > 0 ? (size + XmodemBlockSize - 1) / XmodemBlockSize : 0;
    for (qint64 i = 0; i < blocks; ++i) {
        const qint64 length = qMin(XmodemBlockSize, size - i * XmodemBlockSize);
        const int packetLength =
            BuildPacket(ctx.buffers->packetBuffer, i, data + i * XmodemBlockSize, length, mode);
        const BlockResult result = SendBlock(ctx, packetLength);
        if (result == BlockResult::Cancelled)
            return false;
        if (result == BlockResult::Refused) {
            LogLine(
                ctx,
                QStringLiteral("  Block %1 of %2 was not accepted after 10 tries.").arg(i + 1).arg(blocks));
            return false;
        }
        if (i % ProgressEveryBlocks == 0)
            ShowProgress(ctx, qMin(size, (i + 1) * XmodemBlockSize));
    }

    const int ended = EndTransfer(ctx);
    if (ended == -2)
        return false;
    // The blocks all went through, so they count on the bar even if the EOT went unanswered.
    ctx.state.progressBase += size;
    ShowProgress(ctx, 0);
    return ended == 1;
}
