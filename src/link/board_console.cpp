/*
 * Writes to the operation's log what became of a port, and passes a fix, where there is one, to
 * the reporter.
 */
#include "link/board_console.h"

void ReportOpenFailure(BoardConsole &console, const QString &portName)
{
    console.log.Line(QStringLiteral("Could not open ") + portName + QStringLiteral(". ") +
                     console.port.OpenAdvice(portName));
    const QString fix = console.port.OpenFix(portName);
    // With no fix to offer, the log line above is the whole report.
    if (!fix.isEmpty())
        console.Tool().reporter.PointAtFix(fix);
}

void LogProgramStopped(BoardConsole &console, const QString &portName)
{
    // Only words are written here; the Ctrl-C must already have gone to the board.
    console.log.Line(portName + QStringLiteral(": this Pico was running a program, which has been stopped "
                                               "(Ctrl-C). Its outputs may have stayed in their last state. "
                                               "Unplug and replug it to restart it."));
}
