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
#include "wifi/stored_wifi_line.h"

namespace {

constexpr int SendOpenSeconds = 15;
constexpr int ConfirmOpenSeconds = 20;
// After an OPTION command the board restarts: its USB port goes away and takes a few seconds to return.
constexpr qint64 OptionRestartWaitMs = 9000;

// Joining takes the board a few seconds after its restart; a board that has not joined by then is
// held up by the password or the band, not by time.
constexpr qint64 JoinPollMs = 2000;
constexpr qint64 JoinLimitMs = 20000;

// OPTION WIFI "ssid", "password"[, "name"][, "ip", "mask", "gateway"][, "country"]: the board reads
// the items by position, so an item can only be given with every item before it. Addresses go
// without leading zeros, which some stacks would read as octal.
QString BuildWifiCommand(const SettingsForm &form)
{
    const QLatin1String separator(", ");
    QString command =
        QLatin1String(BoardCommand::OptionWifi) + QuoteText(form.ssid) + separator + QuoteText(form.password);
    if (!form.serverName.isEmpty())
        command += separator + QuoteText(form.serverName);
    if (!form.ipAddress.isEmpty())
        command += separator + QuoteText(CanonicalAddress(form.ipAddress)) + separator +
                   QuoteText(CanonicalAddress(form.mask)) + separator +
                   QuoteText(CanonicalAddress(form.gateway));
    if (!form.countryCode.isEmpty())
        command += separator + QuoteText(form.countryCode);
    return command;
}

// The board's error line in its reply to a command ("Error: ..." or "Error : ..."); the echo of the
// command is not read, since an SSID may hold "rror" too. Empty when there is none.
QString ErrorLine(const QString &reply, const QString &echo)
{
    for (const QString &line : SplitAtLf(RemoveCr(reply))) {
        if (!line.contains(echo) && line.contains(QLatin1String("rror")))
            return TrimSpaces(line);
    }
    return QString();
}

// What OPTION LIST showed before the send: the Wi-Fi line (empty for none), or nothing known when
// the board gave no readable list.
using LineBefore = std::optional<QString>;

LineBefore ReadWifiLineBefore(ToolContext &ctx)
{
    const QString reply = SendCommandUntilPrompt(ctx, QLatin1String(BoardCommand::OptionList));
    // Every OPTION LIST starts with the firmware's banner, which names MMBasic.
    if (!reply.contains(QLatin1String("MMBasic")))
        return std::nullopt;
    return StoredWifiLine(reply);
}

enum class Confirmation {
    NotConfirmed, // said why; BoardPort closed
    Shown,        // the line shows the settings sent and differs from the one before
    Unchanged,    // the line shows them but was the same before: the password may still be the old one
};

// Leaves BoardPort open when the line shows the settings sent, for the join check.
Confirmation ConfirmSettings(ToolContext &ctx, SettingsForm &form, const QString &usbSerial,
                             const LineBefore &lineBefore)
{
    LogLine(ctx, QStringLiteral("Checking with OPTION LIST ..."));
    if (ReopenAfterRestart(ctx, form.comPort, usbSerial, ConfirmOpenSeconds) == 0) {
        LogLine(ctx, QStringLiteral("The Pico did not come back on ") + form.comPort +
                         QStringLiteral(". Unplug it, plug it in again and check with OPTION LIST."));
        return Confirmation::NotConfirmed;
    }
    // SendCommand's own CR first takes whatever the board printed while it started.
    const QString reply = SendCommand(ctx, QLatin1String(BoardCommand::OptionList));
    LogLine(ctx, reply);
    LogLine(ctx, QString());

    const QString wifiLine = StoredWifiLine(reply);
    if (wifiLine.isEmpty()) {
        SerialClose(ctx, BoardPort);
        LogLine(ctx, QStringLiteral(
                         "WARNING: OPTION LIST did not show an OPTION WIFI line, so the setting was NOT "
                         "confirmed. Check it by hand in a terminal."));
        return Confirmation::NotConfirmed;
    }
    // A board that refused the command quietly, or older firmware, still shows its earlier line.
    if (!HoldsSentSettings(wifiLine, form)) {
        SerialClose(ctx, BoardPort);
        LogLine(ctx, QStringLiteral("WARNING: the Pico holds \"") + wifiLine +
                         QStringLiteral("\", not the settings just sent, so the setting was NOT confirmed. "
                                        "Check it by hand in a terminal."));
        return Confirmation::NotConfirmed;
    }
    // OPTION LIST shows the password as stars only: a line that did not change (or a change that
    // cannot be told, the line before being unknown) cannot tell a new password of the same length
    // from the old one.
    return !lineBefore || *lineBefore == wifiLine ? Confirmation::Unchanged : Confirmation::Shown;
}

void ReportDone(ToolContext &ctx, const SettingsForm &form)
{
    ctx.state.wifiConfigured = 1;
    if (form.ipAddress.isEmpty())
        LogLine(ctx, QStringLiteral("Done. Look for the Wi-Fi line above. The Pico's address is shown in its "
                                    "start-up messages."));
    else
        LogLine(ctx, QStringLiteral("Done. Look for the Wi-Fi line above, then browse to http://") +
                         CanonicalAddress(form.ipAddress));
}

// A board that has joined has an address of its own: 0.0.0.0 means none yet, and 224.0.0.0 to
// 255.255.255.255 (multicast, reserved, broadcast) is never a host's address.
bool IsUnicastAddress(qint64 address)
{
    constexpr qint64 FirstMulticast = qint64(224) << 24;
    return address > 0 && address < FirstMulticast;
}

// The address in the board's answer to PRINT MM.INFO(IP ADDRESS): the first line after the echo
// that is a dotted quad; empty when there is none.
QString AnsweredAddress(const QString &reply, const QString &query)
{
    for (const QString &line : SplitAtLf(RemoveCr(reply))) {
        const QString trimmed = TrimSpaces(line);
        if (!trimmed.contains(query) && ParseDottedQuad(trimmed) >= 0)
            return CanonicalAddress(trimmed);
    }
    return QString();
}

struct JoinCheck {
    enum Result { Joined, NotJoined, CannotTell, Stopped } result;
    QString address; // when Joined
};

// Asks the board every JoinPollMs whether it has an address yet, with BoardPort open. Firmware that
// does not know the question answers with an error: then it cannot tell.
JoinCheck CheckJoin(ToolContext &ctx)
{
    const QString query = QLatin1String(BoardCommand::PrintIpAddress);
    const qint64 start = ctx.clock.Now();
    for (;;) {
        // A close request ends the check; the window is going away, so nothing more is said.
        if (ctx.state.quitRequested)
            return {JoinCheck::Stopped, QString()};
        const qint64 askedAt = ctx.clock.Now();
        const QString reply = SendCommandUntilPrompt(ctx, query);
        if (!ErrorLine(reply, query).isEmpty())
            return {JoinCheck::CannotTell, QString()};
        const QString address = AnsweredAddress(reply, query);
        if (!address.isEmpty() && IsUnicastAddress(ParseDottedQuad(address)))
            return {JoinCheck::Joined, address};
        if (ctx.clock.Now() >= start + JoinLimitMs)
            return {JoinCheck::NotJoined, QString()};
        WaitPumping(ctx, askedAt + JoinPollMs - ctx.clock.Now());
    }
}

void ReportJoin(ToolContext &ctx, const SettingsForm &form, const JoinCheck &join)
{
    if (join.result == JoinCheck::Joined)
        LogLine(ctx, QStringLiteral("The Pico joined \"") + form.ssid +
                         QStringLiteral("\" and has the address ") + join.address +
                         QStringLiteral(". Open http://") + join.address + QStringLiteral(" in a browser."));
    if (join.result == JoinCheck::NotJoined)
        LogLine(ctx, QStringLiteral("The Pico stored the settings but has not joined \"") + form.ssid +
                         QStringLiteral("\" within 20 s. Check the password and that the network is 2.4 GHz "
                                        "(the Pico W has no 5 GHz radio)."));
}

// With BoardPort open after the line was found to show the settings sent.
Outcome FinishConfirmation(ToolContext &ctx, const SettingsForm &form, Confirmation confirmation)
{
    if (confirmation == Confirmation::Shown) {
        ReportDone(ctx, form);
        ReportJoin(ctx, form, CheckJoin(ctx));
        return Outcome::Done;
    }
    // Only joining the network shows that the board holds the password just sent.
    const JoinCheck join = CheckJoin(ctx);
    if (join.result == JoinCheck::Joined) {
        ReportDone(ctx, form);
        ReportJoin(ctx, form, join);
        return Outcome::Done;
    }
    if (join.result == JoinCheck::Stopped)
        return Outcome::Stopped;
    LogLine(ctx,
            QStringLiteral("WARNING: OPTION LIST shows the same Wi-Fi line as before the send and the "
                           "Pico did not show that it joined \"") +
                form.ssid +
                QStringLiteral("\", so the board's settings could not be confirmed (a new password of the "
                               "same length looks the same there). Check them by hand in a terminal."));
    return Outcome::Failed;
}

} // namespace

Outcome SendSettings(ToolContext &ctx)
{
    SettingsForm form = ReadSettingsForm(ctx); // its port follows a board that comes back renamed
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
    const QString usbSerial = BoardUsbSerialNumber(ctx, form.comPort);
    LineBefore lineBefore;
    int ok = SendOptionCommand(ctx, form.comPort, usbSerial, wifiCommand, &lineBefore);
    if (ok && !ctx.state.quitRequested && ctx.window.IsChecked(ControlId::CheckTcpPorts))
        ok =
            SendOptionCommand(ctx, form.comPort, usbSerial, QLatin1String(BoardCommand::OptionTcpServerPort));
    Outcome outcome = Outcome::Failed;
    if (ok && !ctx.state.quitRequested) {
        const Confirmation confirmation = ConfirmSettings(ctx, form, usbSerial, lineBefore);
        if (confirmation != Confirmation::NotConfirmed) {
            outcome = FinishConfirmation(ctx, form, confirmation);
            SerialClose(ctx, BoardPort);
        }
    }

    ctx.state.maskedSecret.clear();
    SetBusy(ctx, 0);
    if (ctx.state.wifiConfigured != 0 && ctx.state.boardKind != BoardKindHasFiles)
        LogLine(ctx, QStringLiteral("INSTALL TIMER is now available."));
    if (outcome == Outcome::Failed && ctx.state.quitRequested)
        return Outcome::Stopped;
    return outcome;
}

int SendOptionCommand(ToolContext &ctx, QString &comPort, const QString &usbSerial, const QString &command,
                      std::optional<QString> *wifiLineBefore)
{
    if (ReopenAfterRestart(ctx, comPort, usbSerial, SendOpenSeconds) == 0) {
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
    if (wifiLineBefore)
        *wifiLineBefore = ReadWifiLineBefore(ctx);
    LogLine(ctx, QStringLiteral("> ") + MaskSecret(ctx, command));
    // The reply comes back masked: the board echoes the command, password and all.
    const QString reply = SendCommand(ctx, command);
    if (TrimSpaces(reply).isEmpty())
        LogLine(ctx, QStringLiteral("  (no reply seen - the Pico may already be restarting)"));
    else
        LogLine(ctx, reply);
    SerialClose(ctx, BoardPort);
    // A refused command leaves the board as it was, at its prompt: there is no restart to wait for,
    // and nothing that follows could confirm anything.
    const QString error = ErrorLine(reply, MaskSecret(ctx, command));
    if (!error.isEmpty()) {
        LogLine(ctx, QStringLiteral("The Pico refused the command (") + error +
                         QStringLiteral("), so nothing was confirmed. Check the settings and try again."));
        return 0;
    }
    LogLine(ctx, QStringLiteral("Waiting for the Pico to restart ..."));
    WaitPumping(ctx, OptionRestartWaitMs);
    return 1;
}
