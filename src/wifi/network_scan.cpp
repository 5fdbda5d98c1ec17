#include "wifi/network_scan.h"

#include "foundation/busy_state.h"
#include "foundation/event_pump.h"
#include "foundation/form_facts.h"
#include "foundation/log_pane.h"
#include "foundation/selected_port.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "link/board_commands.h"
#include "link/console_exchange.h"
#include "link/open_failure_text.h"
#include "link/serial_port_facility.h"
#include "wifi/scan_reply.h"

namespace {

constexpr int ScanOpenSeconds = 5;
constexpr qint64 ScanSliceMs = 500;
// A scan of every 2.4 GHz channel takes the board a few seconds; a board that lists nothing by
// then is not going to.
constexpr qint64 ScanLimitMs = 20000;

// Spaces and carriage returns after the prompt do not count: the board may pad its last line.
bool EndsWithPrompt(const QString &reply)
{
    QString squeezed = reply;
    squeezed.remove(QLatin1Char(BoardCommand::CarriageReturn));
    squeezed.remove(QLatin1Char(' '));
    return squeezed.endsWith(QLatin1Char(BoardCommand::Prompt));
}

QString CollectScanReply(ToolContext &ctx)
{
    // No CR before the command and nothing dropped: the whole list belongs to the reply.
    SerialWriteText(ctx, BoardPort,
                    QLatin1String(BoardCommand::WebScan) + QLatin1Char(BoardCommand::CarriageReturn));
    const qint64 deadline = ctx.clock.Now() + ScanLimitMs;
    QString reply;
    for (;;) {
        reply += CollectReply(ctx, ScanSliceMs);
        if (reply.contains(QLatin1String("ssid:")) && EndsWithPrompt(reply))
            break;
        // A failed scan prints its line at once; the prompt can take seconds more to follow it.
        if (!ScanFailureLine(reply).isEmpty())
            break;
        if (ctx.clock.Now() > deadline || QuitEndsWaits(ctx))
            break;
    }
    return reply;
}

void ShowNetworks(ToolContext &ctx, const QVector<FoundNetwork> &networks)
{
    Window &window = ctx.window;
    // The list offers the networks; what the user typed or what was read from the board stays.
    const QString shown = window.Text(ControlId::ComboSsid);
    window.ClearItems(ControlId::ComboSsid);
    for (const FoundNetwork &network : networks)
        window.AddItem(ControlId::ComboSsid, network.ssid);
    window.SetText(ControlId::ComboSsid, shown);

    LogLine(ctx,
            QString::number(networks.size()) +
                QStringLiteral(
                    " network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:"));
    for (const FoundNetwork &network : networks)
        LogLine(ctx, QStringLiteral("  ") + network.ssid + QStringLiteral("   (") +
                         QString::number(network.value) + QStringLiteral(" dBm)"));
}

} // namespace

Outcome ScanNetworks(ToolContext &ctx, int appendToLog)
{
    const QString comPort = SelectedPortName(ctx);
    if (comPort.isEmpty()) {
        ctx.window.ShowMessage(QLatin1String(SetupMessageTitle),
                               QStringLiteral("Choose the COM port of the Pico first."), MessageIcon::Warning,
                               MessageButtons::Ok);
        return Outcome::Refused;
    }
    SetBusy(ctx, 1);
    if (appendToLog == 1)
        LogLine(ctx, QString());
    else
        ClearLog(ctx);
    LogLine(ctx, QStringLiteral("Asking the Pico to scan for Wi-Fi networks on ") + comPort +
                     QStringLiteral(" ..."));

    if (OpenBoardPort(ctx, comPort, ScanOpenSeconds) == 0) {
        if (QuitEndsWaits(ctx)) {
            SetBusy(ctx, 0);
            return Outcome::Stopped;
        }
        LogLine(ctx, QStringLiteral("Could not open ") + comPort + QStringLiteral(". ") +
                         BoardPortOpenAdvice(ctx, comPort));
        SetBusy(ctx, 0);
        return Outcome::Failed;
    }
    const int prompted = CheckPrompt(ctx);
    if (ctx.state.quitRequested) {
        SerialClose(ctx, BoardPort);
        SetBusy(ctx, 0);
        return Outcome::Stopped;
    }
    if (prompted == 0) {
        SerialClose(ctx, BoardPort);
        LogLine(ctx, QStringLiteral("No answer from ") + comPort +
                         QStringLiteral(": no Pico prompt (>) came back."));
        SetBusy(ctx, 0);
        return Outcome::Failed;
    }
    const QString reply = RemoveCr(CollectScanReply(ctx));
    SerialClose(ctx, BoardPort);
    if (QuitEndsWaits(ctx)) {
        SetBusy(ctx, 0);
        return Outcome::Stopped;
    }

    QVector<FoundNetwork> networks = ParseScanReply(reply);
    const QString failure = ScanFailureLine(reply);
    if (networks.isEmpty() && !failure.isEmpty()) {
        LogLine(ctx, QStringLiteral("The Pico could not scan for Wi-Fi networks: ") + failure);
        SetBusy(ctx, 0);
        return Outcome::Failed;
    }
    if (networks.isEmpty()) {
        LogLine(ctx, QStringLiteral("No networks found. Reply from the Pico:"));
        LogLine(ctx, reply);
        SetBusy(ctx, 0);
        return Outcome::Failed;
    }
    SortNetworks(networks);
    ShowNetworks(ctx, networks);
    SetBusy(ctx, 0);
    ctx.window.SetFocus(ControlId::ComboSsid);
    return Outcome::Done;
}
