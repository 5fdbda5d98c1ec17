#include "link/board_dialogue.h"

#include "foundation/event_pump.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/console_text.h"

#include <algorithm>

namespace {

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

} // namespace

BoardDialogue::BoardDialogue(ToolContext &tool, ConsolePort &port, OperationLog &log)
    : tool_(tool), port_(port), log_(log)
{
}

void BoardDialogue::SendLine(const QString &command)
{
    port_.WriteText(command + QLatin1Char(BoardCommand::CarriageReturn));
}

BoardDialogue::Collected BoardDialogue::CollectUntil(const Ending &ending, qint64 quietMs, qint64 ceilingMs,
                                                     qint64 silenceMs)
{
    const Clock &clock = tool_.clock;
    const qint64 start = clock.Now();
    qint64 lastByteAt = start;
    Collected result;
    // The ending held for the text as it stands: an ending that holds for the text collected before
    // this call (an answer read on past its ceiling) is answered once the line has stayed quiet.
    bool answered = ending && ending(result.text);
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
        const qint64 waiting = port_.BytesWaiting();
        if (waiting <= 0) {
            // Nothing more can come from a port that is closed or gone.
            if (!port_.IsOpen() || port_.Gone()) {
                result.endedBy = CollectEnd::PortGone;
                return result;
            }
            qint64 pause = qMin(IdlePollMs, start + ceilingMs - now);
            if (answered)
                pause = qMin(pause, lastByteAt + quietMs - now);
            if (silenceMs != NoSilenceEnd)
                pause = qMin(pause, lastByteAt + silenceMs - now);
            port_.WaitForInput(pause);
            continue;
        }
        const qint64 got = port_.ReadText(result.text, waiting);
        if (got <= 0) {
            // A device that announced bytes and gave none must not make us spin.
            tool_.clock.Sleep(qMin(IdlePollMs, start + ceilingMs - now));
            continue;
        }
        lastByteAt = clock.Now();
        answered = ending && ending(result.text);
    }
}

// A prompt shown from now on: the firmware's ("> " then the line editor's ESC[?7h, counted as the
// text is read), or a text that ends at a bare ">" (a program's, or older firmware's). It ends a
// collection; CheckPrompt tells the two apart.
BoardDialogue::Ending BoardDialogue::PromptFromNowOn() const
{
    const int promptsBefore = port_.EditorPrompts();
    return [this, promptsBefore](const QString &text) {
        return port_.EditorPrompts() > promptsBefore || EndsAtPrompt(text);
    };
}

BoardDialogue::Ending BoardDialogue::PromptAfter(const QString &command)
{
    return [command](const QString &text) { return PromptAfterEcho(text, command); };
}

BoardDialogue::Collected BoardDialogue::CollectAnswer(const Ending &ending, qint64 ceilingMs)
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

QString BoardDialogue::Collect(qint64 milliseconds)
{
    return CollectUntil(Ending(), 0, milliseconds).text;
}

// A command typed into a running program would go to the program (an INPUT would take the password),
// so only the console's own prompt counts. The firmware's line editor prints ESC[?7h as it starts
// each command line, right after its "> " (V6.03.00RC0 on); a program's INPUT never does. A bare
// ">" at a line start is either older firmware's prompt or a program's: the prompt probe tells.
// A ">" in a program's output ("2 > 1", "> " followed by more text) is neither.
BoardDialogue::PromptSeen BoardDialogue::CheckForPrompt()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int editorPromptsBefore = port_.EditorPrompts();
        const Ending prompted = PromptFromNowOn();
        SendLoneCr();
        const Collected reply = CollectUntil(prompted, AnswerQuietMs, PromptCollectMs);
        if (port_.EditorPrompts() > editorPromptsBefore)
            return PromptSeen::MMBasic;
        if (reply.endedBy == CollectEnd::Stopped)
            return PromptSeen::None;
        if (prompted(reply.text)) {
            return AnswersAsMMBasic() ? PromptSeen::MMBasic : PromptSeen::ProgramPrompt;
        }
        if (reply.endedBy == CollectEnd::PortGone)
            return PromptSeen::None;
    }
    return PromptSeen::None;
}

// The console, at a bare ">", answers the prompt probe as MMBasic does: after the probe's echo, a
// line holding only its answer, then the prompt. The probe is typed on a line of its own, and only
// where nothing that matters can take it.
bool BoardDialogue::AnswersAsMMBasic()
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
bool BoardDialogue::SendCtrlCs()
{
    for (int i = 0; i < 3; ++i) {
        const char ctrlC = BoardCommand::CtrlC;
        const Ending prompted = PromptFromNowOn();
        port_.Write(&ctrlC, 1);
        if (CollectUntil(prompted, AnswerQuietMs, BreakCollectMs).endedBy == CollectEnd::Stopped)
            return false;
    }
    return true;
}

bool BoardDialogue::BreakIn()
{
    return SendCtrlCs() && CheckPrompt();
}

BoardDialogue::ReachedPrompt BoardDialogue::OpenAtPrompt(const QString &portName, int seconds,
                                                         BreakInWhere where)
{
    ReachedPrompt result;
    if (!port_.Open(portName, seconds)) {
        result.end = StopNow() ? BoardEnd::Stopped : BoardEnd::PortGone;
        return result;
    }
    result.opened = true;
    const PromptSeen first = CheckForPrompt();
    const bool prompted = first == PromptSeen::MMBasic;
    // Ctrl-C on the command line: nothing more is sent, not even the break-in.
    if (StopNow() || (!prompted && StopAsked())) {
        port_.Close();
        result.end = BoardEnd::Stopped;
        return result;
    }
    if (prompted) {
        result.end.reset();
        return result;
    }
    // A port that has not sent one byte back for a CR and three Ctrl-Cs has no MMBasic console on it
    // (the firmware echoes every key at its prompt and prints its prompt when a program stops): it
    // is not asked again.
    const bool silentOtherDevice =
        port_.BytesSinceOpen() == 0 && tool_.portNames.Vendor(portName) == UsbVendor::Other;
    if (where == BreakInWhere::WhereAPicoMayBe && silentOtherDevice) {
        port_.Close();
        result.end = BoardEnd::NoPrompt;
        return result;
    }
    PromptSeen second = PromptSeen::None;
    if (!SendCtrlCs() || port_.BytesSinceOpen() == 0 || (second = CheckForPrompt()) != PromptSeen::MMBasic) {
        port_.Close();
        const bool programPrompt = first == PromptSeen::ProgramPrompt || second == PromptSeen::ProgramPrompt;
        result.end = StopNow() ? BoardEnd::Stopped : BoardEnd::NoPrompt;
        result.programPrompt = result.end == BoardEnd::NoPrompt && programPrompt;
        return result;
    }
    result.end.reset();
    result.programStopped = true;
    NoteProgramStopped();
    return result;
}

void BoardDialogue::NoteProgramStopped()
{
    if (!stoppedPrograms_.contains(port_.PortName()))
        stoppedPrograms_.append(port_.PortName());
}

// The lone CR ends whatever was left typed on the console's line (its prompt comes back), so the
// command starts on a line of its own.
bool BoardDialogue::FreshLine()
{
    const Ending prompted = PromptFromNowOn();
    SendLoneCr();
    return CollectAnswer(prompted, BreakCollectMs).endedBy == CollectEnd::Answered;
}

bool BoardDialogue::AwaitOwnPrompt()
{
    return CollectUntil(PromptFromNowOn(), AnswerQuietMs, AnswerLimitMs, LateAnswerSilenceMs).endedBy ==
           CollectEnd::Answered;
}

BoardDialogue::Answer BoardDialogue::SendCommand(const QString &command)
{
    if (!FreshLine())
        return Answer();
    return SendCommandUntilPrompt(command);
}

BoardDialogue::Answer BoardDialogue::SendCommandUntilPrompt(const QString &command)
{
    SendLine(command);
    const Collected collected = CollectAnswer(PromptAfter(command), CommandCollectMs);
    return {log_.MaskedReply(command, collected.text), collected.endedBy == CollectEnd::Answered};
}

BoardDialogue::Answer BoardDialogue::SendListingCommand(const QString &command, qint64 quietMs,
                                                        qint64 limitMs)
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
            port_.WriteText(QString(QLatin1Char(BoardCommand::NextPageKey)));
            return false;
        }
        return promptAfterEcho(text);
    };
    // A board still listing keeps printing; one that has gone quiet this long has stopped without
    // its prompt, and the limit holds against one that never stops.
    const qint64 ceiling = qMax<qint64>(0, start + limitMs - tool_.clock.Now());
    const Collected collected = CollectUntil(ending, AnswerQuietMs, ceiling, quietMs);
    return {log_.Masked(collected.text), collected.endedBy == CollectEnd::Answered};
}

BoardDialogue::Collected BoardDialogue::SendCommandUntil(const QString &command, qint64 deadline)
{
    SendLine(command);
    const qint64 left = qMax<qint64>(0, deadline - tool_.clock.Now());
    return CollectUntil(PromptAfter(command), AnswerQuietMs, left);
}

BoardDialogue::Answer BoardDialogue::SendLoggedCommand(const QString &command)
{
    log_.Line(QStringLiteral("> ") + command);
    const Answer answer = SendCommandUntilPrompt(command);
    log_.Line(QStringLiteral("  reply: ") + TrimSpaces(answer.text));
    return answer;
}

bool BoardDialogue::HandOverWith(const QString &command)
{
    CollectUntil(Ending(), 0, StaleInputMs, AnswerQuietMs);
    port_.WriteText(command);
    const auto whole = [&command](const QString &text) {
        return FindAcrossLineEnds(text, command).start >= 0;
    };
    const bool echoed = !CollectUntil(whole, AnswerQuietMs, HandOverEchoMs).text.isEmpty();
    SendLoneCr();
    return echoed;
}

namespace {

BoardResult<QString> InVocabulary(const BoardDialogue::Answer &answer, const QString &echo,
                                  BoardEnd unfinished)
{
    if (!answer.complete)
        return BoardResult<QString>::Ended(unfinished);
    const QString refusal = ErrorLine(answer.text, echo);
    if (!refusal.isEmpty())
        return BoardResult<QString>::Ended(BoardEnd::Refused, refusal);
    return BoardResult<QString>::Of(answer.text);
}

} // namespace

BoardResult<QString> BoardDialogue::Ask(const QString &command)
{
    const Answer answer = SendCommand(command);
    return InVocabulary(answer, log_.Masked(command), UnfinishedEnd());
}

BoardResult<QString> BoardDialogue::AskAtPrompt(const QString &command)
{
    const Answer answer = SendCommandUntilPrompt(command);
    return InVocabulary(answer, log_.Masked(command), UnfinishedEnd());
}

BoardResult<QString> BoardDialogue::AskLogged(const QString &command)
{
    const Answer answer = SendLoggedCommand(command);
    return InVocabulary(answer, log_.Masked(command), UnfinishedEnd());
}

BoardEnd BoardDialogue::UnfinishedEnd() const
{
    if (StopNow())
        return BoardEnd::Stopped;
    if (!port_.IsOpen() || port_.Gone())
        return BoardEnd::PortGone;
    return BoardEnd::NoPrompt;
}

qint64 BoardDialogue::Now() const
{
    return tool_.clock.Now();
}

void BoardDialogue::SendLoneCr()
{
    port_.WriteText(QString(QLatin1Char(BoardCommand::CarriageReturn)));
}

void BoardDialogue::Pump()
{
    PumpEvents(tool_);
}

void BoardDialogue::Wait(qint64 milliseconds)
{
    WaitPumping(tool_, milliseconds);
}
