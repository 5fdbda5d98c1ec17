#include "install/timer_start.h"

#include "firmware/install_commands.h"
#include "firmware/install_readings.h"
#include "foundation/text_rules.h"
#include "install/timer_page_check.h"

namespace {

// Restarts the board and collects what it prints until the timer's start-up line, for as long as
// the board may take to join its network and start the timer; empty when the board did not come
// back or the user stopped.
QString CollectStartUp(Install &in)
{
    const BoardDialogue::Restarted restarted = RestartUntilTimerLine(in.console);
    in.port = in.console.port.PortName();
    in.console.port.Close();
    // A board that came back without the start-up line has still printed what it did as it started.
    const bool cameBack = !restarted.end || (*restarted.end == BoardEnd::NoPrompt && restarted.typed);
    return cameBack ? restarted.bootText : QString();
}

} // namespace

BoardDialogue::Restarted RestartUntilTimerLine(BoardConsole &console)
{
    BoardDialogue::RestartPlan plan;
    plan.upWhen = [](const QString &printed) { return !TimerStartUpLine(printed, false).isEmpty(); };
    return console.dialogue.Restart(QLatin1String(InstallCommand::CpuRestart), plan);
}

TimerStart StartTimer(Install &in)
{
    in.console.log.Line(QStringLiteral("6/6  Starting the timer ..."));
    const QString printed = CollectStartUp(in);
    for (const QString &line : PrintedLines(printed))
        in.console.log.Line(QStringLiteral("  ") + line);
    const QString startUp = TimerStartUpLine(printed, true);
    if (TimerRunsOnNetwork(startUp)) {
        in.console.log.Line(QString());
        in.console.log.Line(
            QStringLiteral("DONE. The timer is running. Open the address shown above in a web browser."));
        if (const std::optional<PageAddress> page = TimerPageAddress(startUp, in.tcpServerPort)) {
            in.timerAddress = DottedQuadText(page->ipv4);
            CheckTimerPage(in.console, *page);
        }
        return TimerStart::Running;
    }
    // The timer started, but without a network its web pages cannot be reached: the Wi-Fi settings
    // stored are the fault, and sending them again restarts the board and the timer with them.
    if (!startUp.isEmpty()) {
        in.console.log.Line(QString());
        in.console.log.Step(
            QStringLiteral("The timer is running, but the Pico is not on the Wi-Fi network, so "
                           "its web pages cannot be opened. Check the network name and "
                           "password and send the Wi-Fi settings again."),
            NextStep::SendAgain);
        return TimerStart::OffNetwork;
    }
    if (in.StopAsked())
        return TimerStart::Stopped;
    in.console.log.Line(QString());
    in.console.log.Line(
        QStringLiteral("The files are all on the Pico, but the start-up message did not show. Unplug the "
                       "Pico, plug it in again, wait 30 seconds, then open its address in a browser."));
    return TimerStart::NoMessage;
}
