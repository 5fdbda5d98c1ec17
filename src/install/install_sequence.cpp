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

namespace {

constexpr int ConnectSeconds = 15;
constexpr int StartUpOpenSeconds = 30;  // the port after CPU RESTART
constexpr qint64 RestartDrainMs = 500;  // what the board prints as it goes down, dropped
constexpr qint64 RestartPauseMs = 6000; // before the port is looked for again
constexpr qint64 StartUpWaitMs = 40000; // for the timer's start-up line
constexpr qint64 StartUpSliceMs = 500;
constexpr int FileAttempts = 2;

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

// An empty text when the step went through, otherwise the reason the install stops.
using StepResult = QString;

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
    if (!ReadInstallPack(ctx))
        return Refuse(ctx, MessageIcon::Error,
                      QStringLiteral("The install pack inside this program is damaged. "
                                     "Please get a new copy of the program."));
    return true;
}

bool Confirmed(ToolContext &ctx, const QString &port)
{
    const QString text =
        QStringLiteral("This puts the timer program and its web pages on the Pico at ") + port +
        QStringLiteral(", replacing any older timer program on it. It takes a few minutes: "
                       "do not unplug the Pico.\n\nSaved settings and users are kept. Continue?");
    return ctx.window.ShowMessage(ConfirmTitle, text, MessageIcon::Information, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

StepResult RestartCommand(ToolContext &ctx, const QString &port, const QString &command,
                          const QString &shownAs)
{
    if (SendRestartCommand(ctx, port, command))
        return {};
    return QStringLiteral("the Pico did not come back after ") + shownAs + QStringLiteral(".");
}

StepResult Connect(ToolContext &ctx, const QString &port)
{
    LogLine(ctx, QStringLiteral("1/6  Connecting ..."));
    if (!OpenBoardPort(ctx, port, ConnectSeconds))
        return QStringLiteral("could not open ") + port + QStringLiteral(". ") +
               BoardPortOpenAdvice(ctx, port);
    if (!BreakIn(ctx))
        return QStringLiteral("no Pico prompt (>) came back on ") + port + QStringLiteral(".");
    return {};
}

StepResult ClearOldProgram(ToolContext &ctx, const QString &port)
{
    LogLine(ctx, QStringLiteral("2/6  Clearing the old program ..."));
    for (const char *command : {BoardCommand::OptionAutorunOff, BoardCommand::FlashEraseAll}) {
        const StepResult r = RestartCommand(ctx, port, QLatin1String(command), QLatin1String(command));
        if (!r.isEmpty())
            return r;
    }
    SendLoggedCommand(ctx, QLatin1String(BoardCommand::New));
    for (const char *name : LeftoverFiles) {
        const QString n = QLatin1String(name);
        SendLoggedCommand(ctx, QStringLiteral("If Dir$(") + Q(n) + QStringLiteral(", FILE) <> ") +
                                   Q(QString()) + QStringLiteral(" Then Kill ") + Q(n));
    }
    for (const char *command : {BoardCommand::OptionTftpOff, BoardCommand::OptionTelnetConsoleOff}) {
        const StepResult r = RestartCommand(ctx, port, QLatin1String(command), QLatin1String(command));
        if (!r.isEmpty())
            return r;
    }
    return {};
}

const char *EntryData(const ToolContext &ctx, qint64 entry)
{
    return ctx.state.packData + ctx.buffers->packEntries.offset[entry];
}

StepResult InstallBootLoader(ToolContext &ctx, const QString &port)
{
    LogLine(ctx, QStringLiteral("3/6  Boot loader ..."));
    const PackEntries &entries = ctx.buffers->packEntries;
    if (entries.kind[1] != QLatin1String("B"))
        return QStringLiteral("the pack has no boot loader.");
    // Without a file name the board takes the boot loader in as its program.
    if (!XmodemSend(ctx, QLatin1String(BoardCommand::XmodemReceive), EntryData(ctx, 1), entries.size[1]))
        return QStringLiteral("the boot loader transfer failed.");
    CheckPrompt(ctx);
    SendLoggedCommand(ctx, QLatin1String(BoardCommand::FlashOverwrite1));
    const QString flashList = SendLoggedCommand(ctx, QLatin1String(BoardCommand::FlashList));
    // The boot loader's first line is a comment naming it, which FLASH LIST shows.
    if (!flashList.contains(QLatin1String("boot loader"))) {
        LogLine(ctx, flashList);
        return QStringLiteral(
            "the boot loader did not reach flash slot 1 (FLASH LIST shows no boot loader).");
    }
    SendCommand(ctx, QLatin1String(BoardCommand::New));
    const StepResult r = RestartCommand(ctx, port, QLatin1String(BoardCommand::OptionAutorunNoReset),
                                        QStringLiteral("OPTION AUTORUN"));
    if (!r.isEmpty())
        return r;
    const QString options = SendCommand(ctx, QLatin1String(BoardCommand::OptionList)).toUpper();
    if (!options.contains(QLatin1String("AUTORUN")) || !options.contains(QLatin1String("NORESET"))) {
        LogLine(ctx, options);
        return QStringLiteral("OPTION LIST does not show OPTION AUTORUN 1,NORESET.");
    }
    return {};
}

QString FileReceiveCommand(const QString &name)
{
    return QLatin1String(BoardCommand::XmodemReceive) + QStringLiteral(" ") + Q(name);
}

bool SendOneFile(ToolContext &ctx, qint64 entry)
{
    const PackEntries &entries = ctx.buffers->packEntries;
    const QString &name = entries.name[entry];
    for (int attempt = 1; attempt <= FileAttempts; ++attempt) {
        LogLine(ctx, QStringLiteral("  ") + name + QStringLiteral("  (") +
                         QString::number(entries.size[entry]) + QStringLiteral(" bytes)"));
        const bool sent =
            XmodemSend(ctx, FileReceiveCommand(name), EntryData(ctx, entry), entries.size[entry]);
        CheckPrompt(ctx);
        if (sent)
            return true;
        if (ctx.state.quitRequested)
            return false;
        if (attempt == 1)
            LogLine(ctx, QStringLiteral("  trying ") + name + QStringLiteral(" again ..."));
        // A receiver left waiting would take the next command line as data.
        BreakIn(ctx);
    }
    return false;
}

StepResult SendFiles(ToolContext &ctx)
{
    LogLine(ctx, QStringLiteral("4/6  Sending files ..."));
    for (qint64 entry = 2; entry <= ctx.state.packEntryCount; ++entry) {
        if (!SendOneFile(ctx, entry))
            return QStringLiteral("the file ") + ctx.buffers->packEntries.name[entry] +
                   QStringLiteral(" could not be sent.");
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

StepResult CheckFileSizes(ToolContext &ctx)
{
    LogLine(ctx, QStringLiteral("5/6  Checking the files on the Pico ..."));
    const PackEntries &entries = ctx.buffers->packEntries;
    qint64 matched = 0;
    for (qint64 entry = 2; entry <= ctx.state.packEntryCount; ++entry) {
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
        return QStringLiteral("some files are not the right size (see above).");
    LogLine(ctx, QStringLiteral("  all ") + QString::number(matched) +
                     QStringLiteral(" files are the right size."));
    return {};
}

bool StartTimer(ToolContext &ctx, const QString &port)
{
    LogLine(ctx, QStringLiteral("6/6  Starting the timer ..."));
    SerialWriteText(ctx, BoardPort,
                    QLatin1String(BoardCommand::CpuRestart) + QLatin1Char(BoardCommand::CarriageReturn));
    CollectReply(ctx, RestartDrainMs);
    SerialClose(ctx, BoardPort);
    WaitPumping(ctx, RestartPauseMs);

    const QLatin1String runningAt("running at"); // the timer's start-up line
    QString startUp;
    if (OpenBoardPort(ctx, port, StartUpOpenSeconds)) {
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
    LogLine(ctx, QString());
    if (startUp.contains(runningAt)) {
        LogLine(ctx,
                QStringLiteral("DONE. The timer is running. Open the address shown above in a web browser."));
        ctx.state.boardKind = BoardKindHasFiles;
        return true;
    }
    LogLine(ctx,
            QStringLiteral("The files are all on the Pico, but the start-up message did not show. Unplug the "
                           "Pico, plug it in again, wait 30 seconds, then open its address in a browser."));
    return false;
}

StepResult RunSteps(ToolContext &ctx, const QString &port)
{
    StepResult r = Connect(ctx, port);
    if (r.isEmpty())
        r = ClearOldProgram(ctx, port);
    if (r.isEmpty())
        r = InstallBootLoader(ctx, port);
    if (r.isEmpty())
        r = SendFiles(ctx);
    if (r.isEmpty())
        r = CheckFileSizes(ctx);
    return r;
}

} // namespace

void StopInstall(ToolContext &ctx, const QString &reason)
{
    if (SerialIsOpen(ctx, BoardPort))
        SerialClose(ctx, BoardPort);
    LogLine(ctx, QString());
    LogLine(ctx, QStringLiteral("INSTALL STOPPED: ") + reason);
    LogLine(ctx, QStringLiteral("Nothing is lost: press INSTALL TIMER again to start over."));
}

Outcome InstallTimer(ToolContext &ctx)
{
    const QString port = SelectedPortName(ctx);
    if (!PreconditionsHold(ctx, port) || !Confirmed(ctx, port))
        return Outcome::Refused;

    SetBusy(ctx, 1);
    ClearLog(ctx);
    ctx.state.progressBase = 0;
    ShowProgress(ctx, 0);
    LogLine(ctx, QStringLiteral("Install on ") + port + QStringLiteral(" (") +
                     QString::number(ctx.state.packEntryCount) + QStringLiteral(" files, ") +
                     QString::number(ctx.state.packContentTotal / 1024) + QStringLiteral(" KB)."));

    const StepResult reason = RunSteps(ctx, port);
    if (!reason.isEmpty()) {
        StopInstall(ctx, reason);
        SetBusy(ctx, 0);
        return Outcome::Failed;
    }
    const bool running = StartTimer(ctx, port);
    ShowProgress(ctx, 0);
    SetBusy(ctx, 0);
    return running ? Outcome::Done : Outcome::Failed;
}
