#include "link/board_console.h"

#include "foundation/event_pump.h"
#include "foundation/log_text.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/open_failure_text.h"
#include "link/port_settings.h"
#include "link/secret_echo.h"

#include <algorithm>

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
    bytesSinceOpen_ = 0;
    programPromptSeen_ = false;
    port_->SetLine(SerialLine::Dtr, true);
    port_->SetLine(SerialLine::Rts, true);
    Wait(SettleMs);
    return true;
}

bool BoardConsole::Open(const QString &portName, int seconds)
{
    portName_ = portName;
    usbSerial_.clear();
    if (!OpenByName(tool_.clock.Now() + qint64(seconds) * 1000, [this] { return StopNow(); }))
        return false;
    usbSerial_ = tool_.portNames.UsbSerialNumber(portName);
    return true;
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

// The ports whose USB device has the board's serial number, its old name first when it is one of
// them. The old name is asked too when the listing does not hold it (a name typed by hand).
QStringList BoardConsole::PortsWithSerialNumber() const
{
    const PortNames &names = tool_.portNames;
    const Qt::CaseSensitivity cs = names.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList candidates = names.Candidates();
    candidates.removeIf([&](const QString &name) { return name.compare(portName_, cs) == 0; });
    candidates.prepend(portName_);
    QStringList carriers;
    for (const QString &name : candidates) {
        if (names.UsbSerialNumber(name) == usbSerial_)
            carriers.append(name);
    }
    return carriers;
}

// The board's port is opened again only under a name whose USB serial number is the board's: the
// old name may belong to another board by now (Linux hands out ttyACM names in plug order). Two
// boards with one serial number (clones, or firmware that gives every board the same one): the
// number no longer says which board restarted, and a command to the wrong one could erase it.
bool BoardConsole::OpenBySerialNumber(qint64 deadline, const std::function<bool()> &stopped)
{
    bool toldShared = false;
    for (;;) {
        if (stopped())
            return false;
        const QStringList carriers = PortsWithSerialNumber();
        if (carriers.size() > 1 && !toldShared) {
            const QString ports = carriers.mid(0, carriers.size() - 1).join(QStringLiteral(", ")) +
                                  QStringLiteral(" and ") + carriers.last();
            Log(ports + QStringLiteral(" carry the same USB serial number as this Pico (") + usbSerial_ +
                QStringLiteral("), so it is not known which one it is: neither is used. Unplug the other "
                               "board."));
            toldShared = true;
        }
        if (carriers.size() == 1 && OpenAndRaiseLines(carriers.first())) {
            // The name was looked up before it opened: it must still be the board's.
            if (tool_.portNames.UsbSerialNumber(carriers.first()) == usbSerial_) {
                if (carriers.first() != portName_) {
                    portName_ = carriers.first();
                    Log(QStringLiteral("The Pico came back as ") + portName_ + QStringLiteral("."));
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

bool BoardConsole::OpenByName(qint64 deadline, const std::function<bool()> &stopped)
{
    for (;;) {
        if (stopped())
            return false;
        if (OpenAndRaiseLines(portName_))
            return true;
        Wait(OpenRetryPauseMs);
        if (tool_.clock.Now() > deadline)
            return false;
    }
}

bool BoardConsole::Reopen(int seconds, const std::function<bool()> &stopped)
{
    const qint64 deadline = tool_.clock.Now() + qint64(seconds) * 1000;
    return usbSerial_.isEmpty() ? OpenByName(deadline, stopped) : OpenBySerialNumber(deadline, stopped);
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

BoardConsole::Collected BoardConsole::CollectUntil(const Ending &ending, qint64 quietMs, qint64 ceilingMs,
                                                   qint64 silenceMs)
{
    const Clock &clock = tool_.clock;
    const qint64 start = clock.Now();
    qint64 lastByteAt = start;
    Collected result;
    // The ending held for the text as it stands: an ending that holds for the text collected before
    // this call (an answer read on past its ceiling) is answered once the line has stayed quiet.
    bool answered = ending && ending(result.text);
    char buffer[ReceiveBufferSize];
    for (;;) {
        Pump();
        const qint64 now = clock.Now();
        if (StopNow()) {
            result.endedBy = CollectEnd::Stopped;
            return result;
        }
        if (answered && now - lastByteAt >= quietMs) {
            result.endedBy = CollectEnd::Answered;
            return result;
        }
        if (silenceMs != NoSilenceEnd && now - lastByteAt >= silenceMs) {
            result.endedBy = CollectEnd::Silent;
            return result;
        }
        if (now - start >= ceilingMs) {
            result.endedBy = CollectEnd::Ceiling;
            return result;
        }
        const qint64 waiting = BytesWaiting();
        if (waiting <= 0) {
            // Nothing more can come from a port that is closed or gone.
            if (!port_ || PortGone()) {
                result.endedBy = CollectEnd::PortGone;
                return result;
            }
            qint64 pause = qMin(IdlePollMs, start + ceilingMs - now);
            if (answered)
                pause = qMin(pause, lastByteAt + quietMs - now);
            if (silenceMs != NoSilenceEnd)
                pause = qMin(pause, lastByteAt + silenceMs - now);
            WaitForInput(pause);
            continue;
        }
        const qint64 got = Read(buffer, qMin<qint64>(waiting, ReceiveBufferSize));
        if (got <= 0) {
            // A device that announced bytes and gave none must not make us spin.
            tool_.clock.Sleep(qMin(IdlePollMs, start + ceilingMs - now));
            continue;
        }
        bytesSinceOpen_ += got;
        AppendConsoleBytes(result.text, buffer, got, textState_);
        lastByteAt = clock.Now();
        answered = ending && ending(result.text);
    }
}

// A prompt shown from now on: the firmware's ("> " then the line editor's ESC[?7h, counted as the
// text is read), or a text that ends at a bare ">" (a program's, or older firmware's). It ends a
// collection; CheckPrompt tells the two apart.
BoardConsole::Ending BoardConsole::PromptFromNowOn() const
{
    const int promptsBefore = textState_.editorPrompts;
    return [this, promptsBefore](const QString &text) {
        return textState_.editorPrompts > promptsBefore || EndsAtPrompt(text);
    };
}

BoardConsole::Ending BoardConsole::PromptAfter(const QString &command)
{
    return [command](const QString &text) { return PromptAfterEcho(text, command); };
}

BoardConsole::Collected BoardConsole::CollectAnswer(const Ending &ending, qint64 ceilingMs)
{
    Collected collected = CollectUntil(ending, AnswerQuietMs, ceilingMs);
    if (collected.endedBy != CollectEnd::Ceiling)
        return collected;
    // A board that chatters on after its prompt is never quiet: at the ceiling its prompt counts.
    if (ending(collected.text)) {
        collected.endedBy = CollectEnd::Answered;
        return collected;
    }
    // The ceiling came inside the answer, or before it: read on while the board is still sending.
    const QString before = collected.text;
    const auto wholeAnswered = [&before, &ending](const QString &later) {
        QString all = before;
        AppendConsoleText(all, later);
        return ending(all);
    };
    const Collected later = CollectUntil(wholeAnswered, AnswerQuietMs,
                                         qMax<qint64>(0, AnswerLimitMs - ceilingMs), LateAnswerSilenceMs);
    AppendConsoleText(collected.text, later.text);
    collected.endedBy = later.endedBy;
    return collected;
}

QString BoardConsole::Collect(qint64 milliseconds)
{
    return CollectUntil(Ending(), 0, milliseconds).text;
}

// A command typed into a running program would go to the program (an INPUT would take the password),
// so only the console's own prompt counts. The firmware's line editor prints ESC[?7h as it starts
// each command line, right after its "> " (V6.03.00RC0 on); a program's INPUT never does. A bare
// ">" at a line start is either older firmware's prompt or a program's: the prompt probe tells.
// A ">" in a program's output ("2 > 1", "> " followed by more text) is neither.
bool BoardConsole::CheckPrompt()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int editorPromptsBefore = textState_.editorPrompts;
        const Ending prompted = PromptFromNowOn();
        WriteText(LoneCr);
        const Collected reply = CollectUntil(prompted, AnswerQuietMs, PromptCollectMs);
        if (textState_.editorPrompts > editorPromptsBefore)
            return true;
        if (reply.endedBy == CollectEnd::Stopped)
            return false;
        if (prompted(reply.text)) {
            if (AnswersAsMMBasic())
                return true;
            programPromptSeen_ = true;
            return false;
        }
        if (reply.endedBy == CollectEnd::PortGone)
            return false;
    }
    return false;
}

// The console, at a bare ">", answers the prompt probe as MMBasic does: after the probe's echo, a
// line holding only its answer, then the prompt. The probe is typed on a line of its own, and only
// where nothing that matters can take it.
bool BoardConsole::AnswersAsMMBasic()
{
    const QString probe = QLatin1String(BoardCommand::PromptProbe);
    const Ending promptAfterEcho = PromptAfter(probe);
    SendLine(probe);
    const Collected reply = CollectAnswer(promptAfterEcho, PromptCollectMs);
    if (!promptAfterEcho(reply.text))
        return false;
    const QString text = RemoveCr(reply.text);
    const TextSpan echo = FindAcrossLineEnds(text, probe);
    const QStringList lines = SplitAtLf(text.mid(echo.end));
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return TrimSpaces(line) == QLatin1String(BoardReply::PromptProbeAnswer);
    });
}

// Each Ctrl-C gets the time to stop the program and print what it prints then (the line it was at,
// the prompt); a board already at its prompt shows a new one at once.
bool BoardConsole::SendCtrlCs()
{
    for (int i = 0; i < 3; ++i) {
        const char ctrlC = BoardCommand::CtrlC;
        const Ending prompted = PromptFromNowOn();
        Write(&ctrlC, 1);
        if (CollectUntil(prompted, AnswerQuietMs, BreakCollectMs).endedBy == CollectEnd::Stopped)
            return false;
    }
    return true;
}

bool BoardConsole::BreakIn()
{
    return SendCtrlCs() && CheckPrompt();
}

void BoardConsole::LogProgramStopped(const QString &portName)
{
    Log(portName + QStringLiteral(": this Pico was running a program, which has been stopped (Ctrl-C). Its "
                                  "outputs may have stayed in their last state. Unplug and replug it to "
                                  "restart it."));
}

BoardConsole::ReachedPrompt BoardConsole::OpenAtPrompt(const QString &portName, int seconds)
{
    ReachedPrompt result;
    if (!Open(portName, seconds))
        return result;
    const bool prompted = CheckPrompt();
    // Ctrl-C on the command line: nothing more is sent, not even the break-in.
    if (StopNow() || (!prompted && StopAsked())) {
        Close();
        result.end = Reached::Stopped;
        return result;
    }
    if (prompted) {
        result.end = Reached::AtPrompt;
        return result;
    }
    // A port that has not sent one byte back for a CR and three Ctrl-Cs has no MMBasic console on it
    // (the firmware echoes every key at its prompt and prints its prompt when a program stops): it
    // is not asked again.
    if (!SendCtrlCs() || bytesSinceOpen_ == 0 || !CheckPrompt()) {
        Close();
        result.end = StopNow()            ? Reached::Stopped
                     : programPromptSeen_ ? Reached::ProgramPrompt
                                          : Reached::NoPrompt;
        return result;
    }
    result.end = Reached::AtPrompt;
    result.programStopped = true;
    return result;
}

// The lone CR ends whatever was left typed on the console's line (its prompt comes back), so the
// command starts on a line of its own.
bool BoardConsole::FreshLine()
{
    const Ending prompted = PromptFromNowOn();
    WriteText(LoneCr);
    return CollectAnswer(prompted, BreakCollectMs).endedBy == CollectEnd::Answered;
}

BoardConsole::Answer BoardConsole::SendCommand(const QString &command)
{
    if (!FreshLine())
        return Answer();
    return SendCommandUntilPrompt(command);
}

BoardConsole::Answer BoardConsole::SendCommandUntilPrompt(const QString &command)
{
    SendLine(command);
    const Collected collected = CollectAnswer(PromptAfter(command), CommandCollectMs);
    return {MaskedReply(command, collected.text), collected.endedBy == CollectEnd::Answered};
}

BoardConsole::Answer BoardConsole::SendListingCommand(const QString &command, qint64 quietMs, qint64 limitMs)
{
    const qint64 start = tool_.clock.Now();
    if (!FreshLine())
        return Answer();
    SendLine(command);
    qsizetype pagesAnswered = 0;
    const Ending promptAfterEcho = PromptAfter(command);
    const auto ending = [&](const QString &text) {
        // A listing longer than the board's screen waits for a key after each screenful; it would
        // otherwise go quiet halfway and read as cut short.
        const QLatin1String pressAnyKey(BoardCommand::PressAnyKey);
        if (TrimTrailingSpaces(text).endsWith(pressAnyKey) && text.count(pressAnyKey) > pagesAnswered) {
            ++pagesAnswered;
            WriteText(QString(QLatin1Char(BoardCommand::NextPageKey)));
            return false;
        }
        return promptAfterEcho(text);
    };
    // A board still listing keeps printing; one that has gone quiet this long has stopped without
    // its prompt, and the limit holds against one that never stops.
    const qint64 ceiling = qMax<qint64>(0, start + limitMs - tool_.clock.Now());
    const Collected collected = CollectUntil(ending, AnswerQuietMs, ceiling, quietMs);
    return {Masked(collected.text), collected.endedBy == CollectEnd::Answered};
}

BoardConsole::Answer BoardConsole::SendLoggedCommand(const QString &command)
{
    Log(QStringLiteral("> ") + command);
    const Answer answer = SendCommandUntilPrompt(command);
    Log(QStringLiteral("  reply: ") + TrimSpaces(answer.text));
    return answer;
}

BoardConsole::CommandReply BoardConsole::SendCommandBeforeRestart(const QString &command)
{
    CommandReply result;
    if (!FreshLine()) {
        result.typed = false;
        return result;
    }
    SendLine(command);
    // The banner after the echo: the board restarted on a port that stayed.
    const auto bannerAt = [&command](const QString &text) -> qsizetype {
        const TextSpan echo = FindAcrossLineEnds(text, command);
        return echo.start < 0 ? -1 : text.indexOf(QLatin1String(BoardCommand::BannerMark), echo.end);
    };
    const Ending promptAfterEcho = PromptAfter(command);
    const auto ending = [&](const QString &text) { return bannerAt(text) >= 0 || promptAfterEcho(text); };
    // From the banner on the board is restarting: what follows is its start-up, read by AwaitRestart.
    QString text = CollectUntil(ending, AnswerQuietMs, CommandCollectMs).text;
    const qsizetype banner = bannerAt(text);
    if (banner >= 0) {
        const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), banner) + 1;
        result.bootText = text.mid(lineStart);
        text.truncate(lineStart);
    }
    result.restarting = banner >= 0 || !promptAfterEcho(text);
    result.reply = MaskedReply(command, text);
    return result;
}

void BoardConsole::AwaitRestart(const RestartPlan &plan, Restarted &result)
{
    const bool toPrompt = !plan.upWhen;
    const auto up = [&plan, toPrompt](const QString &text) {
        return toPrompt ? EndsAtPrompt(text) : plan.upWhen(text);
    };
    const Clock &clock = tool_.clock;
    qint64 upDeadline = clock.Now() + BootPromptLimitMs;
    qint64 nextNudge = clock.Now() + BootNudgeFirstMs;
    qint64 breakInAt = -1; // once the join has ended: when a board still without its prompt runs a program
    // A board at its prompt is left there even when a stop is asked for meanwhile; a program that
    // starts by itself starts whether or not it is watched, so any stop ends that wait.
    const auto stopped = [this, toPrompt] { return toPrompt ? StopNow() : StopAsked(); };
    for (;;) {
        if (stopped()) {
            Close();
            result.end = RestartEnd::Stopped;
            return;
        }
        if (!IsOpen() || PortGone()) {
            Close();
            // Opened again at once: the firmware waits only half a second for a host before it
            // prints its start-up lines, and drops them when none holds the port.
            if (!Reopen(int(RestartPortBackLimitMs / 1000), stopped)) {
                result.end = stopped() ? RestartEnd::Stopped : RestartEnd::PortNotBack;
                return;
            }
            upDeadline = clock.Now() + BootPromptLimitMs;
            nextNudge = clock.Now() + BootNudgeFirstMs;
            continue;
        }
        const QString before = result.bootText;
        const auto upNow = [&before, &up](const QString &text) {
            QString all = before;
            AppendConsoleText(all, text);
            return up(all);
        };
        const int editorPromptsBefore = textState_.editorPrompts;
        AppendConsoleText(result.bootText, CollectUntil(upNow, AnswerQuietMs, RestartSliceMs).text);
        // A ">" without the line editor's start may be a program's that AUTORUN started: it is asked
        // for MMBasic's prompt, as a board just opened is, before anything is typed.
        const bool atPrompt = up(result.bootText) &&
                              (!toPrompt || textState_.editorPrompts > editorPromptsBefore || CheckPrompt());
        if (atPrompt) {
            result.end = RestartEnd::Back;
            return;
        }
        if (toPrompt && up(result.bootText))
            breakInAt = clock.Now(); // a program's prompt: broken into at once
        const qint64 now = clock.Now();
        if (!toPrompt) {
            // Nothing is typed to a program that starts by itself; it has the join's time and its own.
            if (now >= upDeadline) {
                Close();
                result.end = RestartEnd::NoPrompt;
                return;
            }
            continue;
        }
        if (breakInAt < 0 && JoinEnded(result.bootText)) {
            nextNudge = qMin(nextNudge, now + AutorunNudgeAfterJoinMs);
            breakInAt = nextNudge + AutorunBreakInAfterMs;
        }
        // By the deadline any join is long over (the firmware gives up after 30 s), so a board that
        // was not seen joining is tried with Ctrl-C then.
        if ((breakInAt >= 0 && now >= breakInAt) || now >= upDeadline) {
            if (BreakIn()) {
                result.programStopped = true;
                result.end = RestartEnd::Back;
                return;
            }
            Close();
            result.end = RestartEnd::NoPrompt;
            return;
        }
        if (now >= nextNudge) {
            WriteText(LoneCr);
            nextNudge = now + BootNudgeEveryMs;
        }
    }
}

BoardConsole::Restarted BoardConsole::Restart(const QString &command, const RestartPlan &plan)
{
    Restarted result;
    const CommandReply sent = SendCommandBeforeRestart(command);
    if (!sent.typed) {
        result.end = StopNow() ? RestartEnd::Stopped : RestartEnd::NotTyped;
        if (StopNow())
            Close();
        return result;
    }
    result.typed = true;
    result.reply = sent.reply;
    result.bootText = sent.bootText;
    result.restarted = sent.restarting;
    // A refused command leaves the board as it was, at its prompt: there is no restart to wait for.
    result.refusal = ErrorLine(sent.reply, Masked(command));
    const bool refused = !result.refusal.isEmpty() && !sent.restarting;
    if (plan.replied)
        plan.replied(sent.reply, sent.restarting && !refused);
    if (StopNow()) {
        Close();
        result.end = RestartEnd::Stopped;
        return result;
    }
    if (refused) {
        result.end = RestartEnd::Refused;
        return result;
    }
    // The firmware saves some options (OPTION AUTORUN, FLASH ERASE ALL) without a restart.
    if (!sent.restarting) {
        result.end = RestartEnd::Back;
        return result;
    }
    AwaitRestart(plan, result);
    return result;
}

BoardConsole::Restarted BoardConsole::SendRestartCommand(const QString &command)
{
    Log(QStringLiteral("> ") + command);
    RestartPlan plan;
    plan.replied = [this](const QString &reply, bool restarting) {
        Log(QStringLiteral("  reply: ") + TrimSpaces(reply));
        if (restarting)
            Log(QStringLiteral("  waiting for the Pico to restart ..."));
    };
    const Restarted back = Restart(command, plan);
    if (back.end != RestartEnd::Back)
        return back;
    if (!back.restarted) {
        Log(QStringLiteral("  the Pico is at its prompt: no restart."));
        return back;
    }
    Log(QStringLiteral("  Pico is back."));
    if (back.programStopped)
        LogProgramStopped(portName_);
    return back;
}

// The board echoes the command line as it takes it in, so the command that carries the secret comes
// back with it, broken by the line editor's wraps.
QString BoardConsole::Masked(const QString &text) const
{
    return MaskSecret(secret_, text);
}

QString BoardConsole::MaskedReply(const QString &command, const QString &reply) const
{
    return secret_.Holds() && command == secret_.text ? MaskSecretEcho(secret_, reply) : Masked(reply);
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
