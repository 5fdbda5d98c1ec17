#include "link/console_exchange.h"

#include "foundation/event_pump.h"
#include "foundation/log_pane.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "link/board_commands.h"
#include "link/console_text.h"
#include "link/masked_reply.h"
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

// Text read from the board appended to the reply, without zero bytes and terminal sequences and
// with backspaces taken back; a sequence cut by one read goes on in the next.
void AppendPiece(ToolContext &ctx, QString &reply, const char *bytes, qint64 count)
{
    ConsoleTextState state;
    state.part = static_cast<ConsoleTextPart>(ctx.buffers->consoleTextState);
    state.titleLength = ctx.buffers->consoleTitleLength;
    AppendConsoleBytes(reply, bytes, count, state);
    ctx.buffers->consoleTextState = static_cast<int>(state.part);
    ctx.buffers->consoleTitleLength = state.titleLength;
}

// The console echoes each command line before it answers, and shows its prompt, "> ", on a line of
// its own once it is ready for the next line. So the board waits only when, after the whole echo
// and the line end that closes it, the last line is exactly the prompt (its trailing spaces and
// carriage returns aside): a ">" in the command ("<>"), in the output ("   <DIR>  ") or in a line the
// board is still printing is not the console waiting.
bool PromptAfterEcho(const QString &reply, const QString &command)
{
    const QString text = RemoveCr(reply);
    const qsizetype echo = text.indexOf(command);
    if (echo < 0)
        return false;
    const qsizetype lastLineStart = text.lastIndexOf(QLatin1Char('\n')) + 1;
    if (lastLineStart <= echo + command.size())
        return false; // no line end after the echo yet
    return TrimTrailingSpaces(text.mid(lastLineStart)) == QString(QLatin1Char(BoardCommand::Prompt));
}

bool OpenAndRaiseLines(ToolContext &ctx, const QString &portName)
{
    if (!SerialOpen(ctx, BoardPort, ctx.portNames.DevicePath(portName), BoardPortSettings()))
        return false;
    ctx.buffers->consoleTextState = 0;
    SerialSetLine(ctx, BoardPort, SerialLine::Dtr, true);
    SerialSetLine(ctx, BoardPort, SerialLine::Rts, true);
    WaitPumping(ctx, SettleMs);
    return true;
}

// The port box shows where the board is now, so the next operation goes there too.
void ShowBoardMoved(ToolContext &ctx, const QString &portName)
{
    LogLine(ctx, QStringLiteral("The Pico came back as ") + portName + QStringLiteral("."));
    const int listed = int(ctx.window.Items(ControlId::ComboComPort).indexOf(portName));
    if (listed >= 0)
        ctx.window.SelectItem(ControlId::ComboComPort, listed);
    else
        ctx.window.SetText(ControlId::ComboComPort, portName);
}

// The ports whose USB device has this serial number, the old name first when it is one of them. The
// old name is asked too when the listing does not hold it (a name typed by hand).
QStringList PortsWithSerialNumber(ToolContext &ctx, const QString &usbSerial, const QString &oldName)
{
    const Qt::CaseSensitivity cs = ctx.portNames.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList names = ctx.portNames.Candidates();
    names.removeIf([&](const QString &name) { return name.compare(oldName, cs) == 0; });
    names.prepend(oldName);
    QStringList carriers;
    for (const QString &name : names) {
        if (ctx.portNames.UsbSerialNumber(name) == usbSerial)
            carriers.append(name);
    }
    return carriers;
}

// Two boards with one serial number (clones, or firmware that gives every board the same one): the
// number no longer says which board restarted, and a command to the wrong one could erase it.
void SayWhichPortsShareSerialNumber(ToolContext &ctx, const QStringList &carriers, const QString &usbSerial)
{
    const QString ports = carriers.mid(0, carriers.size() - 1).join(QStringLiteral(", ")) +
                          QStringLiteral(" and ") + carriers.last();
    LogLine(ctx, ports + QStringLiteral(" carry the same USB serial number as this Pico (") + usbSerial +
                     QStringLiteral("), so it is not known which one it is: neither is used. Unplug the "
                                    "other board."));
}

// The board's port is opened again only under a name whose USB serial number is the board's: the
// old name may belong to another board by now (Linux hands out ttyACM names in plug order).
int OpenBySerialNumber(ToolContext &ctx, QString &portName, const QString &usbSerial, qint64 deadline)
{
    bool toldShared = false;
    for (;;) {
        if (QuitEndsWaits(ctx))
            return 0;
        const QStringList carriers = PortsWithSerialNumber(ctx, usbSerial, portName);
        if (carriers.size() > 1 && !toldShared) {
            SayWhichPortsShareSerialNumber(ctx, carriers, usbSerial);
            toldShared = true;
        }
        if (carriers.size() == 1 && OpenAndRaiseLines(ctx, carriers.first())) {
            // The name was looked up before it opened: it must still be the board's.
            if (ctx.portNames.UsbSerialNumber(carriers.first()) == usbSerial) {
                if (carriers.first() != portName) {
                    portName = carriers.first();
                    ShowBoardMoved(ctx, portName);
                }
                return 1;
            }
            SerialClose(ctx, BoardPort);
        }
        WaitPumping(ctx, OpenRetryPauseMs);
        if (ctx.clock.Now() > deadline)
            return 0;
    }
}

} // namespace

int OpenBoardPort(ToolContext &ctx, const QString &portName, int seconds)
{
    QString name = portName;
    return ReopenAfterRestart(ctx, name, QString(), seconds);
}

QString BoardUsbSerialNumber(ToolContext &ctx, const QString &portName)
{
    return ctx.portNames.UsbSerialNumber(portName);
}

int ReopenAfterRestart(ToolContext &ctx, QString &portName, const QString &usbSerial, int seconds)
{
    const qint64 deadline = ctx.clock.Now() + qint64(seconds) * 1000;
    if (!usbSerial.isEmpty())
        return OpenBySerialNumber(ctx, portName, usbSerial, deadline);
    for (;;) {
        if (QuitEndsWaits(ctx))
            return 0;
        if (OpenAndRaiseLines(ctx, portName))
            return 1;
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
            AppendPiece(ctx, reply, buffer, got);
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
    return MaskedReply(ctx, command, CollectReply(ctx, CommandCollectMs));
}

QString SendCommandUntilPrompt(ToolContext &ctx, const QString &command)
{
    const qint64 start = ctx.clock.Now();
    QString reply;
    SendLine(ctx, command);
    for (;;) {
        AppendConsoleText(reply, CollectReply(ctx, UntilPromptSliceMs));
        if (PromptAfterEcho(reply, command))
            break;
        if (ctx.clock.Now() > start + UntilPromptLimitMs || QuitEndsWaits(ctx))
            break;
    }
    return reply;
}

QString SendListingCommand(ToolContext &ctx, const QString &command, qint64 quietMs, qint64 limitMs)
{
    const qint64 start = ctx.clock.Now();
    SendText(ctx, QString(QLatin1Char(BoardCommand::CarriageReturn)));
    CollectReply(ctx, BreakCollectMs);
    SendLine(ctx, command);
    const qint64 sentAt = ctx.clock.Now();
    qint64 lastOutputAt = sentAt;
    QString reply;
    qsizetype pagesAnswered = 0;
    for (;;) {
        const QString piece = CollectReply(ctx, UntilPromptSliceMs);
        AppendConsoleText(reply, piece);
        const qint64 now = ctx.clock.Now();
        if (!piece.isEmpty())
            lastOutputAt = now;
        if (QuitEndsWaits(ctx))
            break;
        // A listing longer than the board's screen waits for a key after each screenful; it would
        // otherwise go quiet halfway and read as cut short.
        const QLatin1String pressAnyKey(BoardCommand::PressAnyKey);
        if (TrimTrailingSpaces(reply).endsWith(pressAnyKey) && reply.count(pressAnyKey) > pagesAnswered) {
            ++pagesAnswered;
            SendText(ctx, QString(QLatin1Char(BoardCommand::NextPageKey)));
            continue;
        }
        // Never shorter than any other command's reply: the prompt is looked for only after that.
        if (now - sentAt < CommandCollectMs)
            continue;
        if (PromptAfterEcho(reply, command))
            break;
        // A board still listing keeps printing; one that has gone quiet this long has stopped
        // without its prompt, and the limit holds against one that never stops.
        if (now - lastOutputAt >= quietMs || now - start >= limitMs)
            break;
    }
    return MaskedReply(ctx, command, reply);
}

QString SendLoggedCommand(ToolContext &ctx, const QString &command)
{
    LogLine(ctx, QStringLiteral("> ") + command);
    const QString reply = SendCommandUntilPrompt(ctx, command);
    LogLine(ctx, QStringLiteral("  reply: ") + TrimSpaces(reply));
    return reply;
}

int SendRestartCommand(ToolContext &ctx, QString &portName, const QString &command)
{
    const QString usbSerial = BoardUsbSerialNumber(ctx, portName);
    LogLine(ctx, QStringLiteral("> ") + command);
    const QString reply = SendCommand(ctx, command);
    LogLine(ctx, QStringLiteral("  reply: ") + TrimSpaces(reply));
    SerialClose(ctx, BoardPort);
    LogLine(ctx, QStringLiteral("  waiting for the Pico to restart ..."));
    WaitPumping(ctx, RestartWaitMs);
    for (int attempt = 1; attempt <= RestartAttempts; ++attempt) {
        if (ReopenAfterRestart(ctx, portName, usbSerial, RestartReopenSeconds) == 1) {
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
