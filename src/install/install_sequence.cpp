#include "install/install_sequence.h"

#include "install/install_question.h"
#include "install/install_run.h"
#include "install/install_steps.h"
#include "install/timer_start.h"

namespace {

// What the board holds when the user stops the install at each step, for the stop's log lines.
const char *const BoardAfterStop[StepCount] = {
    "The Pico was not changed.",
    "The Pico is at its prompt, with its old program partly cleared.",
    "The Pico is at its prompt, with the boot loader not fully set up.",
    "The Pico is at its prompt, with only some of the files on it.",
    "The Pico is at its prompt, with all the files on it, not yet checked.",
    "The Pico has all the files and is restarting; the timer may still start by itself.",
};

// What the next install does after a stop at `step`. From step 2 on the board may hold some of the
// pack's files; identification then takes it for an unfinished install, which the install goes over.
void LogNextInstall(Install &in, int step)
{
    if (step <= 1)
        in.console.log.Step(QString(), NextStep::InstallAgain);
    else
        in.console.log.Step(
            QString(), NextStep::FinishInstall,
            QStringLiteral(" the install starts over and replaces what this one put on the Pico."));
}

void LogStopLines(Install &in, const QString &reason, const char *boardState, int step)
{
    in.console.port.Close();
    in.console.log.Line(QString());
    in.console.log.Line(QStringLiteral("INSTALL STOPPED: ") + reason);
    if (boardState)
        in.console.log.Line(QLatin1String(boardState));
    LogNextInstall(in, step);
}

// A stop asked for by the user; whatever failed after the request (a transfer cut short, a restart
// not waited for) is its doing, not the board's.
Outcome StoppedByUser(Install &in, int step)
{
    LogStopLines(in, QStringLiteral("stopped by you at step %1/%2.").arg(step).arg(StepCount),
                 BoardAfterStop[qBound(1, step, StepCount) - 1], step);
    return Outcome::Stopped;
}

Outcome RunConfirmedInstall(Install &in)
{
    in.reporter().ClearLog();
    in.ShowProgress(0);
    // The boot loader goes to flash, not among the files: it is named apart, so the count here is
    // the count the size check gives.
    const qsizetype files = qsizetype(in.pack.entries.size()) - 1;
    in.console.log.Line(QStringLiteral("Install on ") + in.port + QStringLiteral(": the boot loader and ") +
                        QString::number(files) +
                        (files == 1 ? QStringLiteral(" file (") : QStringLiteral(" files (")) +
                        QString::number(in.pack.contentTotal / 1024) + QStringLiteral(" KB)."));

    int step = 0;
    const StepResult result = RunSteps(in, step);
    if (!result.GoesOn() && in.StopAsked())
        return StoppedByUser(in, step);
    if (!result.GoesOn()) {
        LogStopLines(in, result.reason, nullptr, step);
        return Outcome::Failed;
    }
    const TimerStart started = StartTimer(in);
    in.timerStarted = started == TimerStart::Running || started == TimerStart::OffNetwork;
    in.StepDone(StepCount);
    if (started == TimerStart::Stopped)
        return StoppedByUser(in, StepCount);
    return started == TimerStart::Running ? Outcome::Done : Outcome::Failed;
}

} // namespace

InstallResult InstallTimer(BoardConsole &console, const InstallRequest &request)
{
    Install in{console, request, InstallPack(), request.port};
    InstallResult result;
    result.port = request.port;
    if (!PreconditionsHold(in) || !Confirmed(in))
        return result;
    result.outcome = RunConfirmedInstall(in);
    // What the install stopped on its way is its to replace: it ends with the timer started, or with
    // a board the next install finishes, never with a program to start again.
    console.dialogue.TakeStoppedPrograms();
    result.port = in.port;
    result.timerRunning = in.timerStarted;
    result.address = in.timerAddress;
    return result;
}
