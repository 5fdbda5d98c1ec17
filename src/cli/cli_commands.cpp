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

namespace {

void UsePort(ToolContext &ctx, const QString &port)
{
    ctx.window.ClearItems(ControlId::ComboComPort);
    ctx.window.SetText(ControlId::ComboComPort, port);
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
    if (options.ports.isEmpty())
        return ExitStatus(DetectBoard(ctx));
    ctx.window.ClearItems(ControlId::ComboComPort);
    for (const QString &port : options.ports)
        ctx.window.AddItem(ControlId::ComboComPort, port);
    ctx.window.SelectItem(ControlId::ComboComPort, 0);
    return ExitStatus(SearchPortsAndScan(ctx));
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
    // What a pick of the port in the window does, without the network scan.
    const Outcome identified = IdentifyPort(ctx, port);
    if (identified != Outcome::Done)
        return ExitStatus(identified);
    return ExitStatus(InstallTimer(ctx));
}
