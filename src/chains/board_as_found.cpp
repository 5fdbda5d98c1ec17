#include "chains/board_as_found.h"

#include "firmware/install_commands.h"
#include "firmware/install_readings.h"
#include "firmware/options_query.h"
#include "install/timer_page_check.h"
#include "install/timer_start.h"
#include "link/board_console.h"

namespace {

constexpr int ReopenSeconds = 5;

enum class Restarted { TimerRunning, TimerSilent, ProgramStarted, NotRestarted };

struct RestartEnd {
    Restarted how = Restarted::NotRestarted;
    QString startUp; // the timer's start-up line, which names its address
    int tcpServerPort = 0;
};

RestartEnd RestartForAutorun(BoardConsole &console, const QString &portName)
{
    const BoardDialogue::ReachedPrompt reached = console.dialogue.OpenAtPrompt(portName, ReopenSeconds);
    if (reached.end) {
        console.port.Close();
        return {};
    }
    const BoardResult<BoardOptions> options = Options(console.dialogue, OptionsAsked::OnFreshLine);
    if (!options || !options->autorunSet || console.StopAsked()) {
        console.port.Close();
        return {};
    }
    // The install's autorun starts the timer, which says so once it is on its network; any other
    // program that AUTORUN starts runs once the board is back.
    const bool timer = options->autorunSlot1;
    BoardDialogue::RestartPlan backAtAll;
    backAtAll.upWhen = [](const QString &) { return true; };
    const BoardDialogue::Restarted back =
        timer ? RestartUntilTimerLine(console)
              : console.dialogue.Restart(QLatin1String(InstallCommand::CpuRestart), backAtAll);
    console.port.Close();
    // The board typed into was restarted: what a break-in may have noted meanwhile is not left stopped.
    console.dialogue.TakeStoppedPrograms();
    if (!back.restarted)
        return {};
    if (!timer)
        return {Restarted::ProgramStarted, QString()};
    if (back.end)
        return {Restarted::TimerSilent, QString()};
    return {Restarted::TimerRunning, TimerStartUpLine(back.bootText, true), options->tcpServerPort};
}

} // namespace

std::optional<PageAddress> StartStoppedProgramsAgain(BoardConsole &console)
{
    std::optional<PageAddress> page;
    const QStringList ports = console.dialogue.TakeStoppedPrograms();
    for (const QString &portName : ports) {
        // After a stop request the board is left as it is now, and so is every other.
        if (console.StopAsked())
            return page;
        const RestartEnd restarted = RestartForAutorun(console, portName);
        switch (restarted.how) {
        case Restarted::TimerRunning:
            console.log.Line(
                QStringLiteral("The timer was stopped to read the Pico and has been started again."));
            console.log.Line(QStringLiteral("  ") + restarted.startUp);
            page = TimerPageAddress(restarted.startUp, restarted.tcpServerPort);
            break;
        case Restarted::TimerSilent:
            console.log.Line(portName + QStringLiteral(": the timer was stopped to read the Pico; the Pico "
                                                       "was restarted to start it again, but its start-up "
                                                       "line did not show."));
            break;
        case Restarted::ProgramStarted:
            console.log.Line(portName + QStringLiteral(": the program that was stopped to read the Pico has "
                                                       "been started again (the Pico was restarted, and its "
                                                       "AUTORUN starts it)."));
            break;
        case Restarted::NotRestarted:
            break;
        }
    }
    return page;
}
