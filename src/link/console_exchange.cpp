#include "link/console_exchange.h"

#include "foundation/event_pump.h"
#include "foundation/log_pane.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "link/board_commands.h"
#include "link/serial_port_facility.h"

namespace {

constexpr qint64 OpenRetryPauseMs = 500;  // between failed opens
constexpr qint64 SettleMs = 500;          // after DTR and RTS are raised
constexpr qint64 IdlePollMs = 30;         // CollectReply's pause while nothing waits
constexpr qint64 PromptCollectMs = 1500;  // one CheckPrompt try
constexpr qint64 BreakCollectMs = 400;    // after each Ctrl-C, and after SendCommand's lone CR
constexpr qint64 CommandCollectMs = 3000; // SendCommand's reply
constexpr qint64 UntilPromptSliceMs = 120;
constexpr qint64 UntilPromptLimitMs = 3000;
constexpr qint64 RestartWaitMs = 9000; // the board restarts and its USB port comes back
constexpr int RestartReopenSeconds = 20;
constexpr qint64 RestartRetryPauseMs = 3000;
constexpr int RestartAttempts = 3;

void SendText(ToolContext &ctx, const QString &text)
{
    SerialWriteText(ctx, BoardPort, text);
}

void SendLine(ToolContext &ctx, const QString &command)
{
    SendText(ctx, command + QLatin1Char(BoardCommand::CarriageReturn));
}

// A zero byte ends the text of the piece it arrives in.
QString PieceToText(const char *bytes, qint64 count)
{
    qint64 length = 0;
    while (length < count && bytes[length] != '\0')
        ++length;
    return QString::fromLatin1(bytes, length);
}

} // namespace

int OpenBoardPort(ToolContext &ctx, const QString &portName, int seconds)
{
    const qint64 deadline = ctx.clock.Now() + qint64(seconds) * 1000;
    const QString device = ctx.portNames.DevicePath(portName);
    for (;;) {
        if (QuitEndsWaits(ctx))
            return 0;
        if (SerialOpen(ctx, BoardPort, device, BoardPortSettings())) {
            SerialSetLine(ctx, BoardPort, SerialLine::Dtr, true);
            SerialSetLine(ctx, BoardPort, SerialLine::Rts, true);
            WaitPumping(ctx, SettleMs);
            return 1;
        }
        WaitPumping(ctx, OpenRetryPauseMs);
        if (ctx.clock.Now() > deadline)
            return 0;
    }
}

QString CollectReply(ToolContext &ctx, qint64 milliseconds)
{
    // Always the full time: the console gives no end marker that every command shares.
    const qint64 end = ctx.clock.Now() + milliseconds;
    QString reply;
    char *buffer = ctx.buffers->receiveBuffer;
    while (ctx.clock.Now() < end) {
        PumpEvents(ctx);
        if (QuitEndsWaits(ctx))
            break;
        const qint64 pause = qMin(IdlePollMs, end - ctx.clock.Now());
        const qint64 waiting = SerialBytesWaiting(ctx, BoardPort);
        if (waiting <= 0) {
            SerialWaitForInput(ctx, BoardPort, pause);
            continue;
        }
        const qint64 got = SerialRead(ctx, BoardPort, buffer, qMin<qint64>(waiting, ReceiveBufferSize));
        if (got > 0)
            reply += PieceToText(buffer, got);
        else
            ctx.clock.Sleep(pause); // a device that announced bytes and gave none must not make us spin
    }
    return reply;
}

int CheckPrompt(ToolContext &ctx)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        SendText(ctx, QString(QLatin1Char(BoardCommand::CarriageReturn)));
        if (CollectReply(ctx, PromptCollectMs).contains(QLatin1Char(BoardCommand::Prompt)))
            return 1;
    }
    return 0;
}

int BreakIn(ToolContext &ctx)
{
    for (int i = 0; i < 3; ++i) {
        const char ctrlC = BoardCommand::CtrlC;
        SerialWrite(ctx, BoardPort, &ctrlC, 1);
        CollectReply(ctx, BreakCollectMs);
    }
    return CheckPrompt(ctx);
}

QString SendCommand(ToolContext &ctx, const QString &command)
{
    // A lone CR first, and its echo dropped, so the command starts on a fresh line.
    SendText(ctx, QString(QLatin1Char(BoardCommand::CarriageReturn)));
    CollectReply(ctx, BreakCollectMs);
    SendLine(ctx, command);
    return MaskSecret(ctx, CollectReply(ctx, CommandCollectMs));
}

QString SendCommandUntilPrompt(ToolContext &ctx, const QString &command)
{
    const qint64 start = ctx.clock.Now();
    QString reply;
    SendLine(ctx, command);
    for (;;) {
        reply += CollectReply(ctx, UntilPromptSliceMs);
        // The prompt must be the last thing the board printed: a ">" followed by a line feed is
        // part of the output, not the console waiting for input.
        if (TrimTrailingSpaces(RemoveCr(reply)).endsWith(QLatin1Char(BoardCommand::Prompt)))
            break;
        if (ctx.clock.Now() > start + UntilPromptLimitMs || QuitEndsWaits(ctx))
            break;
    }
    return reply;
}

QString SendLoggedCommand(ToolContext &ctx, const QString &command)
{
    LogLine(ctx, QStringLiteral("> ") + command);
    const QString reply = SendCommandUntilPrompt(ctx, command);
    LogLine(ctx, QStringLiteral("  reply: ") + TrimSpaces(reply));
    return reply;
}

int SendRestartCommand(ToolContext &ctx, const QString &portName, const QString &command)
{
    LogLine(ctx, QStringLiteral("> ") + command);
    const QString reply = SendCommand(ctx, command);
    LogLine(ctx, QStringLiteral("  reply: ") + TrimSpaces(reply));
    SerialClose(ctx, BoardPort);
    LogLine(ctx, QStringLiteral("  waiting for the Pico to restart ..."));
    WaitPumping(ctx, RestartWaitMs);
    for (int attempt = 1; attempt <= RestartAttempts; ++attempt) {
        if (OpenBoardPort(ctx, portName, RestartReopenSeconds) == 1) {
            if (BreakIn(ctx) == 1) {
                LogLine(ctx, QStringLiteral("  Pico is back."));
                return 1;
            }
            SerialClose(ctx, BoardPort);
            LogLine(ctx, QStringLiteral("  no prompt yet, trying again ..."));
            WaitPumping(ctx, RestartRetryPauseMs);
        } else {
            LogLine(ctx, QStringLiteral("  port not back yet, trying again ..."));
        }
        if (ctx.state.quitRequested)
            break;
    }
    return 0;
}
