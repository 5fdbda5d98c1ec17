#include "install/install_sequence.h"

#include "foundation/busy_state.h"
#include "foundation/event_pump.h"
#include "foundation/install_progress.h"
#include "foundation/log_pane.h"
#include "foundation/selected_port.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "install/install_pack.h"
#include "install/xmodem_sender.h"
#include "link/board_commands.h"
#include "link/console_exchange.h"
#include "link/open_failure_text.h"
#include "link/serial_port_facility.h"

#include <iterator>

namespace {

constexpr int ConnectSeconds = 15;
constexpr int StartUpOpenSeconds = 30;  // the port after CPU RESTART
constexpr qint64 RestartDrainMs = 500;  // what the board prints as it goes down, dropped
constexpr qint64 RestartPauseMs = 6000; // before the port is looked for again
constexpr qint64 StartUpWaitMs = 40000; // for the timer's start-up line
constexpr qint64 StartUpSliceMs = 500;
constexpr int FileAttempts = 2;
constexpr int StepCount = 6;
constexpr qint64 StopPollMs = 20;

const QString InstallTitle = QStringLiteral("Pico install");
const QString ConfirmTitle = QStringLiteral("Install the timer");

// The files an earlier timer install and its updater leave behind; nothing else is deleted, so
// saved settings and users stay.
const char *const LeftoverFiles[] = {
    "updater.bas",    // the updater of an earlier install
    "timer.bas",      // the timer of an earlier install
    "timer_prev.bas", // the previous timer, kept by the updater for going back
    "upd.flag",       // the updater's start flag
    "new.bas",        // an uploaded timer not yet installed
    "new.enc",        // an uploaded timer in enciphered form
    "new.ok",         // the mark of a complete upload
};

// How a step ended: it went through, it failed for a reason, or the user asked to stop (a close of
// the window, Ctrl-C in the command line), which is honoured before each command the step sends.
struct StepResult {
    QString reason; // why the install stops; empty when it goes on or was stopped
    bool stopped = false;
    bool GoesOn() const { return reason.isEmpty() && !stopped; }
};

StepResult Failed(const QString &reason)
{
    return {reason, false};
}

StepResult Stopped()
{
    return {QString(), true};
}

bool StopAsked(const ToolContext &ctx)
{
    return ctx.state.quitRequested != 0;
}

// What the board holds when the user stops the install at each step, for the stop's log lines.
const char *const BoardAfterStop[StepCount] = {
    "The Pico was not changed.",
    "The Pico is at its prompt, with its old program partly cleared.",
    "The Pico is at its prompt, with the boot loader not fully set up.",
    "The Pico is at its prompt, with only some of the files on it.",
    "The Pico is at its prompt, with all the files on it, not yet checked.",
    "The Pico has all the files and is restarting; the timer may still start by itself.",
};

QString Q(const QString &text)
{
    return QuoteText(text);
}

bool Refuse(ToolContext &ctx, MessageIcon icon, const QString &text)
{
    ctx.window.ShowMessage(InstallTitle, text, icon, MessageButtons::Ok);
    return false;
}

bool PreconditionsHold(ToolContext &ctx, const QString &port)
{
    if (port.isEmpty())
        return Refuse(ctx, MessageIcon::Warning, QStringLiteral("Choose the COM port of the Pico first."));
    if (ctx.state.wifiConfigured == 0)
        return Refuse(
            ctx, MessageIcon::Warning,
            QStringLiteral("Set up the Wi-Fi first: fill in the SSID and password and press SEND TO PICO."));
    if (ctx.state.boardKind == BoardKindHasFiles)
        return Refuse(
            ctx, MessageIcon::Warning,
            QStringLiteral("This Pico already has files on it, so the install pack cannot be used on it. "
                           "The install is only for a new, empty Pico."));
    // The install erases the board's program and replaces files of the timer's names; on a board
    // whose listing could not be read that may be someone's work, which only a person may decide.
    if (ctx.state.boardKind == BoardKindUnrecognised && ctx.answeredAhead)
        return Refuse(ctx, MessageIcon::Warning,
                      QStringLiteral("The files on this Pico could not be read, so it may not be new. "
                                     "The install goes on only when you answer its question yourself."));
    if (!ReadInstallPack(ctx))
        return Refuse(ctx, MessageIcon::Error,
                      QStringLiteral("The install pack inside this program is damaged. "
                                     "Please get a new copy of the program."));
    return true;
}

bool Confirmed(ToolContext &ctx, const QString &port)
{
    QString text;
    // Only the pack's own files are on it, so going over them loses nothing of the user's.
    if (ctx.state.boardKind == BoardKindUnfinishedInstall)
        text =
            QStringLiteral("This Pico holds files from an earlier install that did not finish. This install "
                           "starts over and replaces them.\n\n");
    // A board whose listing was not understood is installed only when the user takes the risk.
    const QString risk = ctx.state.boardKind == BoardKindUnrecognised
                             ? QStringLiteral("\n\nThis Pico may not be new: its files could not be read. "
                                              "The install erases its program and replaces any files "
                                              "with the timer's names.")
                             : QString();
    text += QStringLiteral("This puts the timer program and its web pages on the Pico at ") + port +
            QStringLiteral(", replacing any older timer program on it. It takes a few minutes: "
                           "do not unplug the Pico.") +
            risk + QStringLiteral("\n\nSaved settings and users are kept. Continue?");
    return ctx.window.ShowMessage(ConfirmTitle, text, MessageIcon::Information, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

StepResult RestartCommand(ToolContext &ctx, QString &port, const QString &command, const QString &shownAs)
{
    if (SendRestartCommand(ctx, port, command))
        return {};
    return Failed(QStringLiteral("the Pico did not come back after ") + shownAs + QStringLiteral("."));
}

StepResult Connect(ToolContext &ctx, QString &port)
{
    LogLine(ctx, QStringLiteral("1/6  Connecting ..."));
    if (!OpenBoardPort(ctx, port, ConnectSeconds))
        return Failed(QStringLiteral("could not open ") + port + QStringLiteral(". ") +
                      BoardPortOpenAdvice(ctx, port));
    if (!BreakIn(ctx))
        return Failed(QStringLiteral("no Pico prompt (>) came back on ") + port + QStringLiteral("."));
    return {};
}

StepResult ClearOldProgram(ToolContext &ctx, QString &port)
{
    LogLine(ctx, QStringLiteral("2/6  Clearing the old program ..."));
    for (const char *command : {BoardCommand::OptionAutorunOff, BoardCommand::FlashEraseAll}) {
        if (StopAsked(ctx))
            return Stopped();
        const StepResult r = RestartCommand(ctx, port, QLatin1String(command), QLatin1String(command));
        if (!r.GoesOn())
            return r;
    }
    if (StopAsked(ctx))
        return Stopped();
    SendLoggedCommand(ctx, QLatin1String(BoardCommand::New));
    for (const char *name : LeftoverFiles) {
        if (StopAsked(ctx))
            return Stopped();
        const QString n = QLatin1String(name);
        SendLoggedCommand(ctx, QStringLiteral("If Dir$(") + Q(n) + QStringLiteral(", FILE) <> ") +
                                   Q(QString()) + QStringLiteral(" Then Kill ") + Q(n));
    }
    for (const char *command : {BoardCommand::OptionTftpOff, BoardCommand::OptionTelnetConsoleOff}) {
        if (StopAsked(ctx))
            return Stopped();
        const StepResult r = RestartCommand(ctx, port, QLatin1String(command), QLatin1String(command));
        if (!r.GoesOn())
            return r;
    }
    return {};
}

const char *EntryData(const ToolContext &ctx, qint64 entry)
{
    return ctx.state.packData + ctx.buffers->packEntries.offset[entry];
}

StepResult InstallBootLoader(ToolContext &ctx, QString &port)
{
    LogLine(ctx, QStringLiteral("3/6  Boot loader ..."));
    const PackEntries &entries = ctx.buffers->packEntries;
    if (entries.kind[1] != QLatin1String("B"))
        return Failed(QStringLiteral("the pack has no boot loader."));
    // Without a file name the board takes the boot loader in as its program.
    const bool sent =
        XmodemSend(ctx, QLatin1String(BoardCommand::XmodemReceive), EntryData(ctx, 1), entries.size[1]);
    const bool atPrompt = CheckPrompt(ctx);
    if (!sent && StopAsked(ctx)) {
        if (!atPrompt)
            BreakIn(ctx);
        return Stopped();
    }
    if (!sent)
        return Failed(QStringLiteral("the boot loader transfer failed."));
    if (StopAsked(ctx))
        return Stopped();
    SendLoggedCommand(ctx, QLatin1String(BoardCommand::FlashOverwrite1));
    if (StopAsked(ctx))
        return Stopped();
    const QString flashList = SendLoggedCommand(ctx, QLatin1String(BoardCommand::FlashList));
    // The boot loader's first line is a comment naming it, which FLASH LIST shows.
    if (!flashList.contains(QLatin1String("boot loader"))) {
        LogLine(ctx, flashList);
        return Failed(
            QStringLiteral("the boot loader did not reach flash slot 1 (FLASH LIST shows no boot loader)."));
    }
    if (StopAsked(ctx))
        return Stopped();
    SendCommand(ctx, QLatin1String(BoardCommand::New));
    if (StopAsked(ctx))
        return Stopped();
    const StepResult r = RestartCommand(ctx, port, QLatin1String(BoardCommand::OptionAutorunNoReset),
                                        QStringLiteral("OPTION AUTORUN"));
    if (!r.GoesOn())
        return r;
    if (StopAsked(ctx))
        return Stopped();
    const QString options = SendCommand(ctx, QLatin1String(BoardCommand::OptionList)).toUpper();
    if (!options.contains(QLatin1String("AUTORUN")) || !options.contains(QLatin1String("NORESET"))) {
        LogLine(ctx, options);
        return Failed(QStringLiteral("OPTION LIST does not show OPTION AUTORUN 1,NORESET."));
    }
    return {};
}

QString FileReceiveCommand(const QString &name)
{
    return QLatin1String(BoardCommand::XmodemReceive) + QStringLiteral(" ") + Q(name);
}

StepResult SendOneFile(ToolContext &ctx, qint64 entry)
{
    const PackEntries &entries = ctx.buffers->packEntries;
    const QString &name = entries.name[entry];
    for (int attempt = 1; attempt <= FileAttempts; ++attempt) {
        LogLine(ctx, QStringLiteral("  ") + name + QStringLiteral("  (") +
                         QString::number(entries.size[entry]) + QStringLiteral(" bytes)"));
        const bool sent =
            XmodemSend(ctx, FileReceiveCommand(name), EntryData(ctx, entry), entries.size[entry]);
        const bool atPrompt = CheckPrompt(ctx);
        if (sent)
            return {};
        if (StopAsked(ctx)) {
            if (!atPrompt)
                BreakIn(ctx);
            return Stopped();
        }
        if (attempt == 1)
            LogLine(ctx, QStringLiteral("  trying ") + name + QStringLiteral(" again ..."));
        // The sender has cancelled the receiver; this makes sure the console is back at its prompt.
        BreakIn(ctx);
    }
    return Failed(QStringLiteral("the file ") + name + QStringLiteral(" could not be sent."));
}

StepResult SendFiles(ToolContext &ctx, QString &)
{
    LogLine(ctx, QStringLiteral("4/6  Sending files ..."));
    for (qint64 entry = 2; entry <= ctx.state.packEntryCount; ++entry) {
        if (StopAsked(ctx))
            return Stopped();
        const StepResult r = SendOneFile(ctx, entry);
        if (!r.GoesOn())
            return r;
    }
    return {};
}

// The reply holds the echoed command line and the prompt as well, so it is read line by line and
// only a line that is the size alone counts.
bool SizeMatches(const QString &reply, const QString &expected)
{
    for (const QString &piece : SplitAtLf(reply)) {
        if (TrimSpaces(piece) == expected)
            return true;
    }
    return false;
}

StepResult CheckFileSizes(ToolContext &ctx, QString &)
{
    LogLine(ctx, QStringLiteral("5/6  Checking the files on the Pico ..."));
    const PackEntries &entries = ctx.buffers->packEntries;
    qint64 matched = 0;
    for (qint64 entry = 2; entry <= ctx.state.packEntryCount; ++entry) {
        if (StopAsked(ctx))
            return Stopped();
        const QString &name = entries.name[entry];
        const QString reply = RemoveCr(SendCommandUntilPrompt(ctx, QStringLiteral("? MM.Info(FILESIZE ") +
                                                                       Q(name) + QStringLiteral(")")));
        const QString expected = QString::number(entries.size[entry]);
        if (SizeMatches(reply, expected)) {
            ++matched;
            continue;
        }
        LogLine(ctx, QStringLiteral("  ") + name + QStringLiteral(": expected ") + expected +
                         QStringLiteral(" bytes, the Pico says: ") + TrimSpaces(reply));
    }
    if (matched != ctx.state.packEntryCount - 1)
        return Failed(QStringLiteral("some files are not the right size (see above)."));
    LogLine(ctx, QStringLiteral("  all ") + QString::number(matched) +
                     QStringLiteral(" files are the right size."));
    return {};
}

// Like WaitPumping, but over as soon as the user asks to stop.
void WaitUnlessStopped(ToolContext &ctx, qint64 milliseconds)
{
    const qint64 end = ctx.clock.Now() + milliseconds;
    while (ctx.clock.Now() < end && !StopAsked(ctx)) {
        PumpEvents(ctx);
        ctx.clock.Sleep(qMin(StopPollMs, end - ctx.clock.Now()));
    }
}

enum class TimerStart { Running, NoMessage, Stopped };

TimerStart StartTimer(ToolContext &ctx, QString &port)
{
    LogLine(ctx, QStringLiteral("6/6  Starting the timer ..."));
    const QString usbSerial = BoardUsbSerialNumber(ctx, port);
    SerialWriteText(ctx, BoardPort,
                    QLatin1String(BoardCommand::CpuRestart) + QLatin1Char(BoardCommand::CarriageReturn));
    CollectReply(ctx, RestartDrainMs);
    SerialClose(ctx, BoardPort);
    WaitUnlessStopped(ctx, RestartPauseMs);

    const QLatin1String runningAt("running at"); // the timer's start-up line
    QString startUp;
    if (!StopAsked(ctx) && ReopenAfterRestart(ctx, port, usbSerial, StartUpOpenSeconds)) {
        const qint64 deadline = ctx.clock.Now() + StartUpWaitMs;
        do {
            startUp += CollectReply(ctx, StartUpSliceMs);
        } while (!startUp.contains(runningAt) && ctx.clock.Now() <= deadline && !ctx.state.quitRequested);
        SerialClose(ctx, BoardPort);
    }
    for (const QString &piece : SplitAtLf(RemoveCr(startUp))) {
        const QString line = TrimSpaces(piece);
        if (!line.isEmpty())
            LogLine(ctx, QStringLiteral("  ") + line);
    }
    if (startUp.contains(runningAt)) {
        LogLine(ctx, QString());
        LogLine(ctx,
                QStringLiteral("DONE. The timer is running. Open the address shown above in a web browser."));
        ctx.state.boardKind = BoardKindHasFiles;
        return TimerStart::Running;
    }
    if (StopAsked(ctx))
        return TimerStart::Stopped;
    LogLine(ctx, QString());
    LogLine(ctx,
            QStringLiteral("The files are all on the Pico, but the start-up message did not show. Unplug the "
                           "Pico, plug it in again, wait 30 seconds, then open its address in a browser."));
    return TimerStart::NoMessage;
}

// Steps 1 to 5; `step` is left at the step that ended the run.
StepResult RunSteps(ToolContext &ctx, QString &port, int &step)
{
    using Step = StepResult (*)(ToolContext &, QString &);
    const Step steps[] = {Connect, ClearOldProgram, InstallBootLoader, SendFiles, CheckFileSizes};
    for (step = 1; step <= int(std::size(steps)); ++step) {
        const StepResult r = steps[step - 1](ctx, port);
        if (!r.GoesOn())
            return r;
        if (StopAsked(ctx))
            return Stopped(); // the step is done; the next one is not begun
    }
    step = StepCount;
    return {};
}

// What the next install does after a stop at `step`. From step 2 on the board may hold some of the
// pack's files; identification then takes it for an unfinished install, which the install goes over.
QString NextInstallLine(int step)
{
    if (step <= 1)
        return QStringLiteral("Nothing is lost: press INSTALL TIMER again to start over.");
    return QStringLiteral(
        "Press INSTALL TIMER again to finish: the install starts over and replaces what this "
        "one put on the Pico.");
}

void LogStopLines(ToolContext &ctx, const QString &reason, const char *boardState, int step)
{
    if (SerialIsOpen(ctx, BoardPort))
        SerialClose(ctx, BoardPort);
    LogLine(ctx, QString());
    LogLine(ctx, QStringLiteral("INSTALL STOPPED: ") + reason);
    if (boardState)
        LogLine(ctx, QLatin1String(boardState));
    LogLine(ctx, NextInstallLine(step));
}

// A stop asked for by the user; whatever failed after the request (a transfer cut short, a restart
// not waited for) is its doing, not the board's.
Outcome StoppedByUser(ToolContext &ctx, int step)
{
    LogStopLines(ctx, QStringLiteral("stopped by you at step %1/%2.").arg(step).arg(StepCount),
                 BoardAfterStop[qBound(1, step, StepCount) - 1], step);
    SetBusy(ctx, 0);
    return Outcome::Stopped;
}

} // namespace

void StopInstall(ToolContext &ctx, const QString &reason, int step)
{
    LogStopLines(ctx, reason, nullptr, step);
}

Outcome InstallTimer(ToolContext &ctx)
{
    // A board that comes back under another name after a restart is followed there.
    QString port = SelectedPortName(ctx);
    if (!PreconditionsHold(ctx, port) || !Confirmed(ctx, port))
        return Outcome::Refused;

    SetBusy(ctx, 1);
    ClearLog(ctx);
    ctx.state.progressBase = 0;
    ShowProgress(ctx, 0);
    LogLine(ctx, QStringLiteral("Install on ") + port + QStringLiteral(" (") +
                     QString::number(ctx.state.packEntryCount) + QStringLiteral(" files, ") +
                     QString::number(ctx.state.packContentTotal / 1024) + QStringLiteral(" KB)."));

    int step = 0;
    const StepResult result = RunSteps(ctx, port, step);
    if (!result.GoesOn() && StopAsked(ctx))
        return StoppedByUser(ctx, step);
    if (!result.GoesOn()) {
        StopInstall(ctx, result.reason, step);
        SetBusy(ctx, 0);
        return Outcome::Failed;
    }
    const TimerStart started = StartTimer(ctx, port);
    ShowProgress(ctx, 0);
    if (started == TimerStart::Stopped)
        return StoppedByUser(ctx, StepCount);
    SetBusy(ctx, 0);
    return started == TimerStart::Running ? Outcome::Done : Outcome::Failed;
}
