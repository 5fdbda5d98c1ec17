#include "cli_commands.h"

#include "cli/cli_options.h"
#include "cli/console_window.h"
#include "discovery/port_listing.h"
#include "foundation/form_facts.h"
#include "foundation/tool_context.h"
#include "front/board_session.h"
#include "install/install_sequence.h"
#include "wifi/network_scan.h"
#include "wifi/settings_sender.h"
#include "wifi/stored_settings_reader.h"

#include <cstdio>

namespace {

void UsePort(ToolContext &ctx, const QString &port)
{
    ctx.window.ClearItems(ControlId::ComboComPort);
    ctx.window.SetText(ControlId::ComboComPort, port);
}

// The window shows the settings it read in its form; a terminal has no form, so they are printed
// after the log. The password is never among them (the board shows it as stars anyway).
void PrintStoredSettings(const ToolContext &ctx)
{
    if (ctx.state.wifiConfigured == 0)
        return;
    const Window &w = ctx.window;
    QString text =
        QStringLiteral("Settings stored on ") + w.Text(ControlId::ComboComPort) + QStringLiteral(":\n");
    const QPair<const char *, ControlId> fields[] = {
        {"SSID", ControlId::ComboSsid},
        {"server name", ControlId::FieldServerName},
        {"IP address", ControlId::FieldIpAddress},
        {"mask", ControlId::FieldMask},
        {"gateway", ControlId::FieldGateway},
    };
    const bool addressed = !w.Text(ControlId::FieldIpAddress).isEmpty();
    for (const auto &field : fields) {
        // The mask field starts filled in; it belongs to the settings only with an address.
        if (field.second == ControlId::FieldMask && !addressed)
            continue;
        const QString value = w.Text(field.second);
        if (!value.isEmpty())
            text += QStringLiteral("  ") + QLatin1String(field.first) + QStringLiteral(": ") + value +
                    QLatin1Char('\n');
    }
    if (w.SelectedIndex(ControlId::ComboCountry) > 0)
        text += QStringLiteral("  country: ") + w.Text(ControlId::ComboCountry) + QLatin1Char('\n');
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int ExitStatus(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return CliSuccess;
    case Outcome::Refused:
    case Outcome::Failed:
        return CliFailure;
    case Outcome::Stopped:
        return CliStopped;
    }
    return CliFailure;
}

int RunDetect(ToolContext &ctx, const CliOptions &options)
{
    Outcome outcome;
    if (options.ports.isEmpty()) {
        outcome = DetectBoard(ctx);
    } else {
        ctx.window.ClearItems(ControlId::ComboComPort);
        for (const QString &port : options.ports)
            ctx.window.AddItem(ControlId::ComboComPort, port);
        ctx.window.SelectItem(ControlId::ComboComPort, 0);
        outcome = SearchPortsAndScan(ctx);
    }
    if (outcome != Outcome::Stopped)
        PrintStoredSettings(ctx);
    return ExitStatus(outcome);
}

int RunScan(ToolContext &ctx, const CliOptions &options)
{
    UsePort(ctx, options.ports.value(0));
    return ExitStatus(ScanNetworks(ctx, 0));
}

int RunSend(ToolContext &ctx, ConsoleWindow &window, const CliOptions &options, const QString &password)
{
    const int country = CountryItemIndex(ctx.window.Items(ControlId::ComboCountry), options.country);
    if (country < 0) {
        window.ShowMessage(QLatin1String(SetupMessageTitle),
                           QStringLiteral("Unknown country code: ") + options.country, MessageIcon::Warning,
                           MessageButtons::Ok);
        return CliBadUsage;
    }
    UsePort(ctx, options.ports.value(0));
    ctx.window.SetText(ControlId::ComboSsid, options.ssid);
    ctx.window.SetText(ControlId::FieldPassword, password);
    ctx.window.SetText(ControlId::FieldServerName, options.serverName);
    ctx.window.SetText(ControlId::FieldIpAddress, options.ipAddress);
    // The window's mask field starts filled in; without an address it has nothing to go with.
    const bool addressGiven = !options.ipAddress.isEmpty() || !options.gateway.isEmpty();
    if (options.maskGiven || !addressGiven)
        ctx.window.SetText(ControlId::FieldMask, options.mask);
    ctx.window.SetText(ControlId::FieldGateway, options.gateway);
    ctx.window.SelectItem(ControlId::ComboCountry, country);
    ctx.window.SetChecked(ControlId::CheckTcpPorts, !options.noTcpPorts);
    const Outcome outcome = SendSettings(ctx);
    ctx.window.SetText(ControlId::FieldPassword, QString());
    return ExitStatus(outcome);
}

int RunInstall(ToolContext &ctx, const CliOptions &options)
{
    const QString port = options.ports.value(0);
    UsePort(ctx, port);
    ctx.answeredAhead = options.yes;
    // What a pick of the port in the window does, without the network scan.
    const Outcome identified = IdentifyPort(ctx, port);
    if (identified != Outcome::Done)
        return ExitStatus(identified);
    return ExitStatus(InstallTimer(ctx));
}
