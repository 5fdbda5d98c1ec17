/*
 * Runs one command through the dialogue's restart exchange, logging each stage, and hands the
 * result back unchanged.
 */
#include "install/logged_restart.h"

#include "foundation/text_rules.h"

BoardDialogue::Restarted SendLoggedRestart(BoardConsole &console, const QString &command)
{
    console.log.Line(QStringLiteral("> ") + command);
    BoardDialogue::RestartPlan plan;
    plan.replied = [&console](const QString &reply, bool restarting) {
        console.log.Line(QStringLiteral("  reply: ") + TrimSpaces(reply));
        if (restarting)
            console.log.Line(QStringLiteral("  waiting for the Pico to restart ..."));
    };
    const BoardDialogue::Restarted back = console.dialogue.Restart(command, plan);
    // With an end set, neither closing line below would be true; the caller words the failure.
    if (back.end)
        return back;
    if (!back.restarted) {
        console.log.Line(QStringLiteral("  the Pico is at its prompt: no restart."));
        return back;
    }
    console.log.Line(QStringLiteral("  Pico is back."));
    // The port name is read after the restart, as the board may return under another one.
    if (back.programStopped)
        LogProgramStopped(console, console.port.PortName());
    return back;
}
