#include "wifi/settings_sender.h"

#include "foundation/busy_state.h"
#include "foundation/event_pump.h"
#include "foundation/form_facts.h"
#include "foundation/log_pane.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "link/board_commands.h"
#include "link/console_exchange.h"
#include "link/open_failure_text.h"
#include "link/serial_port_facility.h"
#include "wifi/settings_form.h"
#include "wifi/settings_validation.h"

namespace {

constexpr int SendOpenSeconds = 15;
constexpr int ConfirmOpenSeconds = 20;
// After an OPTION command the board restarts: its USB port goes away and takes a few seconds to return.
constexpr qint64 OptionRestartWaitMs = 9000;

// OPTION WIFI "ssid", "password"[, "name"][, "ip", "mask", "gateway"][, "country"]: the board reads
// the items by position, so an item can only be given with every item before it.
QString BuildWifiCommand(const SettingsForm &form)
{
    const QLatin1String separator(", ");
    QString command =
        QLatin1String(BoardCommand::OptionWifi) + QuoteText(form.ssid) + separator + QuoteText(form.password);
    if (!form.serverName.isEmpty())
        command += separator + QuoteText(form.serverName);
    if (!form.ipAddress.isEmpty())
        command += separator + QuoteText(form.ipAddress) + separator + QuoteText(form.mask) + separator +
                   QuoteText(form.gateway);
    if (!form.countryCode.isEmpty())
        command += separator + QuoteText(form.countryCode);
    return command;
}

bool ConfirmSettings(ToolContext &ctx, const SettingsForm &form)
{
    LogLine(ctx, QStringLiteral("Checking with OPTION LIST ..."));
    if (OpenBoardPort(ctx, form.comPort, ConfirmOpenSeconds) == 0) {
        LogLine(ctx, QStringLiteral("The Pico did not come back on ") + form.comPort +
                         QStringLiteral(". Unplug it, plug it in again and check with OPTION LIST."));
        return false;
    }
    // SendCommand's own CR first takes whatever the board printed while it started.
    const QString reply = SendCommand(ctx, QLatin1String(BoardCommand::OptionList));
    LogLine(ctx, reply);
    SerialClose(ctx, BoardPort);
    LogLine(ctx, QString());

    if (!reply.contains(QLatin1String("OPTION WIFI"))) {
        LogLine(ctx, QStringLiteral(
                         "WARNING: OPTION LIST did not show an OPTION WIFI line, so the setting was NOT "
                         "confirmed. Check it by hand in a terminal."));
        return false;
    }
    ctx.state.wifiConfigured = 1;
    if (form.ipAddress.isEmpty())
        LogLine(ctx, QStringLiteral("Done. Look for the Wi-Fi line above. The Pico's address is shown in its "
                                    "start-up messages."));
    else
        LogLine(ctx, QStringLiteral("Done. Look for the Wi-Fi line above, then browse to http://") +
                         form.ipAddress);
    return true;
}

} // namespace

Outcome SendSettings(ToolContext &ctx)
{
    const SettingsForm form = ReadSettingsForm(ctx);
    // From here on every line that reaches the log shows the password as eight asterisks.
    ctx.state.maskedSecret = form.password;
    const QString broken = ValidateSettings(form.ssid, form.password, form.serverName, form.ipAddress,
                                            form.mask, form.gateway, form.countryCode, form.comPort);
    if (!broken.isEmpty()) {
        ctx.window.ShowMessage(QLatin1String(SetupMessageTitle), broken, MessageIcon::Warning,
                               MessageButtons::Ok);
        ctx.state.maskedSecret.clear();
        return Outcome::Refused;
    }
    const QString wifiCommand = BuildWifiCommand(form);

    SetBusy(ctx, 1);
    ClearLog(ctx);
    LogLine(ctx, QStringLiteral("Sending to ") + form.comPort + QStringLiteral(" ..."));
    // A stop asked for meanwhile is obeyed between the commands, never inside one.
    int ok = SendOptionCommand(ctx, form.comPort, wifiCommand);
    if (ok && !ctx.state.quitRequested && ctx.window.IsChecked(ControlId::CheckTcpPorts))
        ok = SendOptionCommand(ctx, form.comPort, QLatin1String(BoardCommand::OptionTcpServerPort));
    const bool confirmed = ok && !ctx.state.quitRequested && ConfirmSettings(ctx, form);

    ctx.state.maskedSecret.clear();
    SetBusy(ctx, 0);
    if (ctx.state.wifiConfigured != 0 && ctx.state.boardKind != BoardKindHasFiles)
        LogLine(ctx, QStringLiteral("INSTALL TIMER is now available."));
    if (confirmed)
        return Outcome::Done;
    return ctx.state.quitRequested ? Outcome::Stopped : Outcome::Failed;
}

int SendOptionCommand(ToolContext &ctx, const QString &comPort, const QString &command)
{
    if (OpenBoardPort(ctx, comPort, SendOpenSeconds) == 0) {
        if (QuitEndsWaits(ctx))
            return 0;
        LogLine(ctx, QStringLiteral("Could not open ") + comPort + QStringLiteral(". ") +
                         BoardPortOpenAdvice(ctx, comPort));
        return 0;
    }
    const int prompted = CheckPrompt(ctx);
    if (ctx.state.quitRequested) {
        SerialClose(ctx, BoardPort);
        return 0; // nothing sent yet: stopping now changes nothing on the board
    }
    if (prompted == 0) {
        SerialClose(ctx, BoardPort);
        LogLine(ctx, QStringLiteral("No answer from ") + comPort +
                         QStringLiteral(
                             ": no Pico prompt (>) came back. Nothing was changed. Check the COM number, "
                             "the cable and that no program is running on the Pico (press Ctrl-C in a "
                             "terminal), then try again."));
        return 0;
    }
    LogLine(ctx, QStringLiteral("> ") + MaskSecret(ctx, command));
    // The reply comes back masked: the board echoes the command, password and all.
    const QString reply = SendCommand(ctx, command);
    if (TrimSpaces(reply).isEmpty())
        LogLine(ctx, QStringLiteral("  (no reply seen - the Pico may already be restarting)"));
    else
        LogLine(ctx, reply);
    SerialClose(ctx, BoardPort);
    LogLine(ctx, QStringLiteral("Waiting for the Pico to restart ..."));
    WaitPumping(ctx, OptionRestartWaitMs);
    return 1;
}
