#include "cli_commands.h"

#include "app/log_pane.h"
#include "app/tool_context.h"
#include "cli/cli_options.h"
#include "cli/console_window.h"
#include "discovery/board_identification.h"
#include "discovery/board_search.h"
#include "discovery/port_listing.h"
#include "install/install_sequence.h"
#include "wifi/network_scan.h"
#include "wifi/settings_sender.h"

namespace {

void UsePort(ToolContext &ctx, const QString &port)
{
    ctx.window.ClearItems(ControlId::ComboComPort);
    ctx.window.SetText(ControlId::ComboComPort, port);
}

// The ComboCountry item for a two-letter code; 0 ("None (not sent)") for none; -1 when unknown.
int CountryItem(const ToolContext &ctx, const QString &code)
{
    if (code.isEmpty())
        return 0;
    const QStringList items = ctx.window.Items(ControlId::ComboCountry);
    for (int i = 1; i < items.size(); ++i) {
        if (items.at(i).left(2) == code)
            return i;
    }
    return -1;
}

} // namespace

int RunDetect(ToolContext &ctx, const CliOptions &options)
{
    if (options.ports.isEmpty()) {
        ListComPorts(ctx);
    } else {
        ctx.window.ClearItems(ControlId::ComboComPort);
        for (const QString &port : options.ports)
            ctx.window.AddItem(ControlId::ComboComPort, port);
        ctx.window.SelectItem(ControlId::ComboComPort, 0);
    }
    SearchForBoard(ctx);
    return ctx.state.lastProbedPort >= 0 ? CliSuccess : CliFailure;
}

int RunScan(ToolContext &ctx, const CliOptions &options)
{
    UsePort(ctx, options.ports.value(0));
    ScanNetworks(ctx, 0);
    return ctx.window.Items(ControlId::ComboSsid).isEmpty() ? CliFailure : CliSuccess;
}

int RunSend(ToolContext &ctx, ConsoleWindow &window, const CliOptions &options, const QString &password)
{
    const int country = CountryItem(ctx, options.country);
    if (country < 0) {
        window.ShowMessage(QStringLiteral("Pico Wi-Fi setup"),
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
    SendSettings(ctx);
    ctx.window.SetText(ControlId::FieldPassword, QString());
    if (window.MessageShown())
        return CliFailure;
    return ctx.state.wifiConfigured ? CliSuccess : CliFailure;
}

int RunInstall(ToolContext &ctx, const ConsoleWindow &window, const CliOptions &options)
{
    const QString port = options.ports.value(0);
    UsePort(ctx, port);
    // What a pick of the port in the window does, without the network scan.
    LogLine(ctx, QStringLiteral("Reading the settings stored on ") + port + QStringLiteral(" ..."));
    if (!IdentifySelectedPort(ctx, port)) {
        LogLine(ctx, QStringLiteral("No Pico answered on ") + port + QStringLiteral("."));
        return CliFailure;
    }
    InstallTimer(ctx);
    const QString done =
        QStringLiteral("DONE. The timer is running. Open the address shown above in a web browser.");
    return window.Log().contains(done) ? CliSuccess : CliFailure;
}
