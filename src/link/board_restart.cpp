#include "link/board_dialogue.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/console_text.h"
#include "link/restart_deadlines.h"

namespace {

// The boot's join has ended when the firmware printed how, after it said it was joining.
bool JoinEnded(const QString &bootText)
{
    const qsizetype joining = bootText.lastIndexOf(QLatin1String(BoardReply::ConnectingToWifi));
    return joining >= 0 && (bootText.indexOf(QLatin1String(BoardReply::Connected), joining) >= 0 ||
                            bootText.indexOf(QLatin1String(BoardReply::FailedToConnect), joining) >= 0);
}

} // namespace

BoardDialogue::CommandReply BoardDialogue::SendCommandBeforeRestart(const QString &command)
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
    } else if (!promptAfterEcho(text) && !log_.CarriesSecret(command)) {
        // A board whose autorun slot holds a program starts without the banner: what it printed after
        // the echo's line (its join, the program's start-up line) is its start-up all the same. Not
        // for the command that carries the secret: all of its reply is masked as its reply.
        const TextSpan echo = FindAcrossLineEnds(text, command);
        const qsizetype echoLineEnd = echo.start < 0 ? -1 : text.indexOf(QLatin1Char('\n'), echo.end);
        if (echoLineEnd >= 0) {
            result.bootText = text.mid(echoLineEnd + 1);
            text.truncate(echoLineEnd + 1);
        }
    }
    result.restarting = banner >= 0 || !promptAfterEcho(text);
    result.reply = log_.MaskedReply(command, text);
    return result;
}

void BoardDialogue::AwaitRestart(const RestartPlan &plan, Restarted &result)
{
    const bool toPrompt = !plan.upWhen;
    const auto up = [&plan, toPrompt](const QString &text) {
        return toPrompt ? EndsAtPrompt(text) : plan.upWhen(text);
    };
    const Clock &clock = tool_.clock;
    RestartDeadlines deadlines(clock.Now());
    // A board at its prompt is left there even when a stop is asked for meanwhile; a program that
    // starts by itself starts whether or not it is watched, so any stop ends that wait.
    const auto stopped = [this, toPrompt] { return toPrompt ? StopNow() : StopAsked(); };
    for (;;) {
        if (stopped()) {
            port_.Close();
            result.end = BoardEnd::Stopped;
            return;
        }
        if (!port_.IsOpen() || port_.Gone()) {
            port_.Close();
            // Opened again at once: the firmware waits only half a second for a host before it
            // prints its start-up lines, and drops them when none holds the port.
            if (!port_.Reopen(int(RestartDeadlines::RestartPortBackLimitMs / 1000), stopped)) {
                result.end = stopped() ? BoardEnd::Stopped : BoardEnd::PortGone;
                return;
            }
            deadlines.PortOpened(clock.Now());
            continue;
        }
        const QString before = result.bootText;
        const auto upNow = [&before, &up](const QString &text) {
            QString all = before;
            AppendConsoleText(all, text);
            return up(all);
        };
        const int editorPromptsBefore = port_.EditorPrompts();
        AppendConsoleText(result.bootText,
                          CollectUntil(upNow, AnswerQuietMs, RestartDeadlines::RestartSliceMs).text);
        // A ">" without the line editor's start may be a program's that AUTORUN started: it is asked
        // for MMBasic's prompt, as a board just opened is, before anything is typed.
        const bool atPrompt = up(result.bootText) &&
                              (!toPrompt || port_.EditorPrompts() > editorPromptsBefore || CheckPrompt());
        if (atPrompt) {
            result.end.reset();
            return;
        }
        if (toPrompt && up(result.bootText))
            deadlines.ProgramPromptSeen(clock.Now()); // a program's prompt: broken into at once
        const qint64 now = clock.Now();
        if (!toPrompt) {
            // Nothing is typed to a program that starts by itself; it has the join's time and its own.
            if (deadlines.PastUpDeadline(now)) {
                port_.Close();
                result.end = BoardEnd::NoPrompt;
                return;
            }
            continue;
        }
        if (!deadlines.BreakInTimeKnown() && JoinEnded(result.bootText))
            deadlines.JoinEnded(now);
        if (deadlines.BreakInDue(now)) {
            if (BreakIn()) {
                result.programStopped = true;
                NoteProgramStopped();
                result.end.reset();
                return;
            }
            port_.Close();
            result.end = BoardEnd::NoPrompt;
            return;
        }
        if (deadlines.TakeNudge(now))
            SendLoneCr();
    }
}

BoardDialogue::Restarted BoardDialogue::Restart(const QString &command, const RestartPlan &plan)
{
    Restarted result;
    const CommandReply sent = SendCommandBeforeRestart(command);
    if (!sent.typed) {
        result.end = StopNow() ? BoardEnd::Stopped : BoardEnd::NoPrompt;
        if (StopNow())
            port_.Close();
        return result;
    }
    result.typed = true;
    result.reply = sent.reply;
    result.bootText = sent.bootText;
    result.restarted = sent.restarting;
    // A refused command leaves the board as it was, at its prompt: there is no restart to wait for.
    result.refusal = ErrorLine(sent.reply, log_.Masked(command));
    const bool refused = !result.refusal.isEmpty() && !sent.restarting;
    if (plan.replied)
        plan.replied(sent.reply, sent.restarting && !refused);
    if (StopNow()) {
        port_.Close();
        result.end = BoardEnd::Stopped;
        return result;
    }
    if (refused) {
        result.end = BoardEnd::Refused;
        return result;
    }
    // The firmware saves some options (OPTION AUTORUN, FLASH ERASE ALL) without a restart.
    if (!sent.restarting) {
        result.end.reset();
        return result;
    }
    AwaitRestart(plan, result);
    return result;
}
