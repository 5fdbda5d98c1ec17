#include "link/board_console.h"

#include "foundation/event_pump.h"
#include "foundation/log_text.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/open_failure_text.h"
#include "link/port_settings.h"

namespace {

constexpr int ReceiveBufferSize = 1024;

// The console echoes each command line before it answers, and shows its prompt, "> ", on a line of
// its own once it is ready for the next line. So the board waits only when, after the whole echo
// and the line end that closes it, the last line is exactly the prompt (its trailing spaces and
// carriage returns aside): a ">" in the command ("<>"), in the output ("   <DIR>  ") or in a line the
// board is still printing is not the console waiting.
bool PromptAfterEcho(const QString &reply, const QString &command)
{
    const QString text = RemoveCr(reply);
    const TextSpan echo = FindAcrossLineEnds(text, command);
    if (echo.start < 0)
        return false;
    const qsizetype lastLineStart = text.lastIndexOf(QLatin1Char('\n')) + 1;
    if (lastLineStart <= echo.end)
        return false; // no line end after the echo yet
    return EndsAtPrompt(text.mid(lastLineStart));
}

// The boot's join has ended when the firmware printed how, after it said it was joining.
bool JoinEnded(const QString &bootText)
{
    const qsizetype joining = bootText.lastIndexOf(QLatin1String(BoardReply::ConnectingToWifi));
    return joining >= 0 && (bootText.indexOf(QLatin1String(BoardReply::Connected), joining) >= 0 ||
                            bootText.indexOf(QLatin1String(BoardReply::FailedToConnect), joining) >= 0);
}

const QString LoneCr = QString(QLatin1Char(BoardCommand::CarriageReturn));

} // namespace

BoardConsole::BoardConsole(ToolContext &tool) : tool_(tool) {}

BoardConsole::~BoardConsole() = default;

bool BoardConsole::OpenAndRaiseLines(const QString &portName)
{
    port_.reset();
    port_ = tool_.serial.Open(tool_.portNames.DevicePath(portName), BoardPortSettings());
    lastFailure_ = port_ ? OpenFailure::None : tool_.serial.LastOpenFailure();
    if (!port_)
        return false;
    textState_ = ConsoleTextState();
    port_->SetLine(SerialLine::Dtr, true);
    port_->SetLine(SerialLine::Rts, true);
    Wait(SettleMs);
    return true;
}

bool BoardConsole::Open(const QString &portName, int seconds)
{
    QString name = portName;
    return ReopenAfterRestart(name, QString(), seconds);
}

void BoardConsole::Close()
{
    port_.reset();
}

QString BoardConsole::OpenAdvice(const QString &portName) const
{
    return OpenFailureAdvice(tool_.portNames, portName, lastFailure_);
}

void BoardConsole::ReportOpenFailure(const QString &portName)
{
    Log(QStringLiteral("Could not open ") + portName + QStringLiteral(". ") + OpenAdvice(portName));
    const QString fix = OpenFailureFix(tool_.portNames, portName, lastFailure_);
    if (!fix.isEmpty())
        tool_.reporter.PointAtFix(fix);
}

QString BoardConsole::UsbSerialNumber(const QString &portName) const
{
    return tool_.portNames.UsbSerialNumber(portName);
}

// The ports whose USB device has this serial number, the old name first when it is one of them. The
// old name is asked too when the listing does not hold it (a name typed by hand).
QStringList BoardConsole::PortsWithSerialNumber(const QString &usbSerial, const QString &oldName) const
{
    const PortNames &names = tool_.portNames;
    const Qt::CaseSensitivity cs = names.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList candidates = names.Candidates();
    candidates.removeIf([&](const QString &name) { return name.compare(oldName, cs) == 0; });
    candidates.prepend(oldName);
    QStringList carriers;
    for (const QString &name : candidates) {
        if (names.UsbSerialNumber(name) == usbSerial)
            carriers.append(name);
    }
    return carriers;
}

// The board's port is opened again only under a name whose USB serial number is the board's: the
// old name may belong to another board by now (Linux hands out ttyACM names in plug order). Two
// boards with one serial number (clones, or firmware that gives every board the same one): the
// number no longer says which board restarted, and a command to the wrong one could erase it.
bool BoardConsole::OpenBySerialNumber(QString &portName, const QString &usbSerial, qint64 deadline)
{
    bool toldShared = false;
    for (;;) {
        if (StopNow())
            return false;
        const QStringList carriers = PortsWithSerialNumber(usbSerial, portName);
        if (carriers.size() > 1 && !toldShared) {
            const QString ports = carriers.mid(0, carriers.size() - 1).join(QStringLiteral(", ")) +
                                  QStringLiteral(" and ") + carriers.last();
            Log(ports + QStringLiteral(" carry the same USB serial number as this Pico (") + usbSerial +
                QStringLiteral("), so it is not known which one it is: neither is used. Unplug the other "
                               "board."));
            toldShared = true;
        }
        if (carriers.size() == 1 && OpenAndRaiseLines(carriers.first())) {
            // The name was looked up before it opened: it must still be the board's.
            if (UsbSerialNumber(carriers.first()) == usbSerial) {
                if (carriers.first() != portName) {
                    portName = carriers.first();
                    Log(QStringLiteral("The Pico came back as ") + portName + QStringLiteral("."));
                }
                return true;
            }
            Close();
        }
        Wait(OpenRetryPauseMs);
        if (tool_.clock.Now() > deadline)
            return false;
    }
}

bool BoardConsole::ReopenAfterRestart(QString &portName, const QString &usbSerial, int seconds)
{
    const qint64 deadline = tool_.clock.Now() + qint64(seconds) * 1000;
    if (!usbSerial.isEmpty())
        return OpenBySerialNumber(portName, usbSerial, deadline);
    for (;;) {
        if (StopNow())
            return false;
        if (OpenAndRaiseLines(portName))
            return true;
        Wait(OpenRetryPauseMs);
        if (tool_.clock.Now() > deadline)
            return false;
    }
}

qint64 BoardConsole::BytesWaiting()
{
    return port_ ? port_->BytesWaiting() : 0;
}

qint64 BoardConsole::Read(char *buffer, qint64 count)
{
    return port_ && count > 0 ? port_->Read(buffer, count) : 0;
}

qint64 BoardConsole::Write(const char *buffer, qint64 count)
{
    return port_ && count > 0 ? port_->Write(buffer, count) : 0;
}

qint64 BoardConsole::WriteText(const QString &text)
{
    const QByteArray bytes = ConsoleBytes(text);
    return Write(bytes.constData(), bytes.size());
}

void BoardConsole::WaitForInput(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (port_)
        port_->WaitForInput(milliseconds);
    else
        tool_.clock.Sleep(milliseconds);
}

void BoardConsole::SendLine(const QString &command)
{
    WriteText(command + QLatin1Char(BoardCommand::CarriageReturn));
}

QString BoardConsole::Collect(qint64 milliseconds)
{
    // Always the full time: the console gives no end marker that every command shares.
    const qint64 end = tool_.clock.Now() + milliseconds;
    QString reply;
    char buffer[ReceiveBufferSize];
    while (tool_.clock.Now() < end) {
        Pump();
        if (StopNow())
            break;
        const qint64 pause = qMin(IdlePollMs, end - tool_.clock.Now());
        const qint64 waiting = BytesWaiting();
        if (waiting <= 0) {
            WaitForInput(pause);
            continue;
        }
        const qint64 got = Read(buffer, qMin<qint64>(waiting, ReceiveBufferSize));
        if (got > 0)
            AppendConsoleBytes(reply, buffer, got, textState_);
        else
            tool_.clock.Sleep(pause); // a device that announced bytes and gave none must not make us spin
    }
    return reply;
}

// A command typed into a running program would go to the program (an INPUT would take the password),
// so only the console's own prompt counts: ">" at the start of a line, either followed by the line
// editor's start (the firmware prints "> " and ESC[?7h; output may follow it, a board's chatter)
// or ending what came. A ">" in a program's output ("2 > 1", "> " followed by more text) does not.
bool BoardConsole::CheckPrompt()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        WriteText(LoneCr);
        const int promptsBefore = textState_.editorPrompts;
        const QString reply = Collect(PromptCollectMs);
        if (textState_.editorPrompts > promptsBefore || EndsAtPrompt(reply))
            return true;
    }
    return false;
}

bool BoardConsole::BreakIn()
{
    for (int i = 0; i < 3; ++i) {
        const char ctrlC = BoardCommand::CtrlC;
        Write(&ctrlC, 1);
        Collect(BreakCollectMs);
    }
    return CheckPrompt();
}

void BoardConsole::LogProgramStopped(const QString &portName)
{
    Log(portName + QStringLiteral(": this Pico was running a program, which has been stopped (Ctrl-C). Its "
                                  "outputs may have stayed in their last state. Unplug and replug it to "
                                  "restart it."));
}

bool BoardConsole::ReachPrompt(const QString &portName)
{
    if (CheckPrompt())
        return true;
    if (StopAsked() || !BreakIn())
        return false;
    LogProgramStopped(portName);
    return true;
}

QString BoardConsole::SendCommand(const QString &command)
{
    WriteText(LoneCr);
    Collect(BreakCollectMs);
    SendLine(command);
    return Masked(Collect(CommandCollectMs));
}

QString BoardConsole::SendCommandUntilPrompt(const QString &command)
{
    const qint64 start = tool_.clock.Now();
    QString reply;
    SendLine(command);
    for (;;) {
        AppendConsoleText(reply, Collect(UntilPromptSliceMs));
        if (PromptAfterEcho(reply, command))
            break;
        if (tool_.clock.Now() > start + UntilPromptLimitMs || StopNow())
            break;
    }
    return Masked(reply);
}

QString BoardConsole::SendListingCommand(const QString &command, qint64 quietMs, qint64 limitMs)
{
    const qint64 start = tool_.clock.Now();
    WriteText(LoneCr);
    Collect(BreakCollectMs);
    SendLine(command);
    const qint64 sentAt = tool_.clock.Now();
    qint64 lastOutputAt = sentAt;
    QString reply;
    qsizetype pagesAnswered = 0;
    for (;;) {
        const QString piece = Collect(UntilPromptSliceMs);
        AppendConsoleText(reply, piece);
        const qint64 now = tool_.clock.Now();
        if (!piece.isEmpty())
            lastOutputAt = now;
        if (StopNow())
            break;
        // A listing longer than the board's screen waits for a key after each screenful; it would
        // otherwise go quiet halfway and read as cut short.
        const QLatin1String pressAnyKey(BoardCommand::PressAnyKey);
        if (TrimTrailingSpaces(reply).endsWith(pressAnyKey) && reply.count(pressAnyKey) > pagesAnswered) {
            ++pagesAnswered;
            WriteText(QString(QLatin1Char(BoardCommand::NextPageKey)));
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
    return Masked(reply);
}

QString BoardConsole::SendLoggedCommand(const QString &command)
{
    Log(QStringLiteral("> ") + command);
    const QString reply = SendCommandUntilPrompt(command);
    Log(QStringLiteral("  reply: ") + TrimSpaces(reply));
    return reply;
}

BoardConsole::CommandReply BoardConsole::SendCommandBeforeRestart(const QString &command)
{
    WriteText(LoneCr);
    Collect(BreakCollectMs);
    SendLine(command);
    const qint64 end = tool_.clock.Now() + CommandCollectMs;
    QString text;
    CommandReply result;
    while (tool_.clock.Now() < end && !StopNow()) {
        AppendConsoleText(text, Collect(qMin(RestartSliceMs, end - tool_.clock.Now())));
        // The banner after the echo: the board restarted on a port that stayed.
        const TextSpan echo = FindAcrossLineEnds(text, command);
        const qsizetype banner =
            echo.start < 0 ? -1 : text.indexOf(QLatin1String(BoardCommand::BannerMark), echo.end);
        if (banner >= 0) {
            const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), banner) + 1;
            result.bootText = text.mid(lineStart);
            text.truncate(lineStart);
            break;
        }
        if (PromptAfterEcho(text, command)) {
            result.after = AfterCommand::AtPrompt;
            break;
        }
        if (PortGone())
            break;
    }
    result.reply = Masked(text);
    return result;
}

BoardConsole::Restarted BoardConsole::AwaitRestart(QString &portName, const QString &usbSerial,
                                                   const QString &bootText)
{
    Restarted result;
    result.bootText = bootText;
    const Clock &clock = tool_.clock;
    qint64 promptDeadline = clock.Now() + BootPromptLimitMs;
    qint64 nextNudge = clock.Now() + BootNudgeFirstMs;
    qint64 breakInAt = -1; // once the join has ended: when a board still without its prompt runs a program
    for (;;) {
        if (StopNow()) {
            Close();
            result.end = RestartEnd::Stopped;
            return result;
        }
        if (!IsOpen() || PortGone()) {
            Close();
            // Opened again at once: the firmware waits only half a second for a host before it
            // prints its start-up lines, and drops them when none holds the port.
            if (!ReopenAfterRestart(portName, usbSerial, int(RestartPortBackLimitMs / 1000))) {
                result.end = StopNow() ? RestartEnd::Stopped : RestartEnd::PortNotBack;
                return result;
            }
            promptDeadline = clock.Now() + BootPromptLimitMs;
            nextNudge = clock.Now() + BootNudgeFirstMs;
            continue;
        }
        AppendConsoleText(result.bootText, Collect(RestartSliceMs));
        if (EndsAtPrompt(result.bootText)) {
            result.end = RestartEnd::Back;
            return result;
        }
        const qint64 now = clock.Now();
        if (breakInAt < 0 && JoinEnded(result.bootText)) {
            nextNudge = qMin(nextNudge, now + AutorunNudgeAfterJoinMs);
            breakInAt = nextNudge + AutorunBreakInAfterMs;
        }
        // By the deadline any join is long over (the firmware gives up after 30 s), so a board that
        // was not seen joining is tried with Ctrl-C then.
        if ((breakInAt >= 0 && now >= breakInAt) || now >= promptDeadline) {
            if (BreakIn()) {
                result.programStopped = true;
                result.end = RestartEnd::Back;
                return result;
            }
            Close();
            result.end = RestartEnd::NoPrompt;
            return result;
        }
        if (now >= nextNudge) {
            WriteText(LoneCr);
            nextNudge = now + BootNudgeEveryMs;
        }
    }
}

bool BoardConsole::SendRestartCommand(QString &portName, const QString &command)
{
    const QString usbSerial = UsbSerialNumber(portName);
    Log(QStringLiteral("> ") + command);
    const CommandReply sent = SendCommandBeforeRestart(command);
    Log(QStringLiteral("  reply: ") + TrimSpaces(sent.reply));
    if (StopNow())
        return false;
    // The firmware saves some options (OPTION AUTORUN, FLASH ERASE ALL) without a restart.
    if (sent.after == AfterCommand::AtPrompt) {
        Log(QStringLiteral("  the Pico is at its prompt: no restart."));
        return true;
    }
    Log(QStringLiteral("  waiting for the Pico to restart ..."));
    const Restarted back = AwaitRestart(portName, usbSerial, sent.bootText);
    if (back.end != RestartEnd::Back)
        return false;
    Log(QStringLiteral("  Pico is back."));
    if (back.programStopped)
        LogProgramStopped(portName);
    return true;
}

// The board echoes the command line as it takes it in, so the command that carries the secret comes
// back with it, broken by the line editor's wraps.
QString BoardConsole::Masked(const QString &text) const
{
    return MaskSecret(secret_, text);
}

void BoardConsole::Log(const QString &text)
{
    LogText(tool_.reporter, Masked(text));
}

void BoardConsole::LogStep(const QString &before, NextStep step, const QString &after)
{
    Log(before + tool_.reporter.Words(step) + after);
    tool_.reporter.PointAt(step);
}

void BoardConsole::Pump()
{
    PumpEvents(tool_);
}

void BoardConsole::Wait(qint64 milliseconds)
{
    WaitPumping(tool_, milliseconds);
}
