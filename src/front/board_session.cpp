#include "front/board_session.h"

#include "discovery/board_identification.h"
#include "discovery/board_search.h"
#include "discovery/port_listing.h"
#include "foundation/busy_state.h"
#include "foundation/event_pump.h"
#include "foundation/log_pane.h"
#include "foundation/tool_context.h"
#include "install/install_pack.h"
#include "link/open_failure_text.h"
#include "link/serial_port_facility.h"
#include "wifi/network_scan.h"
#include "wifi/stored_settings_reader.h"

Outcome DetectBoard(ToolContext &ctx)
{
    ListComPorts(ctx);
    return SearchPortsAndScan(ctx);
}

Outcome SearchPortsAndScan(ToolContext &ctx)
{
    if (ctx.window.Items(ControlId::ComboComPort).isEmpty())
        return Outcome::Failed;
    SetBusy(ctx, 1);
    const BoardSearchResult found = SearchForBoard(ctx, InstallFileNames(ctx));
    // The form is filled before the busy state ends: INSTALL TIMER depends on what it finds.
    if (found.found)
        ReadStoredSettings(ctx, found.portName, found.optionListReply);
    SetBusy(ctx, 0);
    if (ctx.state.quitRequested)
        return Outcome::Stopped; // a close or Ctrl-C during the search: no scan after it
    if (!found.found)
        return Outcome::Failed;
    return ScanNetworks(ctx, 1) == Outcome::Stopped ? Outcome::Stopped : Outcome::Done;
}

Outcome IdentifyPort(ToolContext &ctx, const QString &portName)
{
    ClearLog(ctx);
    LogLine(ctx, QStringLiteral("Reading the settings stored on ") + portName + QStringLiteral(" ..."));
    ctx.state.boardKind = BoardKindNone;
    ctx.state.wifiConfigured = 0;
    const bool answered = IdentifyBoard(ctx, portName);
    if (QuitEndsWaits(ctx))
        return Outcome::Stopped;
    if (!answered) {
        if (SerialOpenFailure(ctx, BoardPort) != OpenFailure::None)
            LogLine(ctx, QStringLiteral("Could not open ") + portName + QStringLiteral(". ") +
                             BoardPortOpenAdvice(ctx, portName));
        LogLine(ctx, QStringLiteral("No Pico answered on ") + portName + QStringLiteral("."));
        return Outcome::Failed;
    }
    ReadStoredSettings(ctx, portName, ctx.state.optionListReply);
    ctx.state.boardKind = ClassifyFilesReply(ctx.state.filesReply, InstallFileNames(ctx));
    ReportBoardKind(ctx, portName, ctx.state.boardKind);
    return Outcome::Done;
}

QString ListedPortNamed(const ToolContext &ctx, const QString &typed)
{
    const Qt::CaseSensitivity cs = ctx.portNames.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const QString &item : ctx.window.Items(ControlId::ComboComPort)) {
        if (item.compare(typed, cs) == 0)
            return item;
    }
    return QString();
}

void HandlePortChange(ToolContext &ctx)
{
    // Typing a name that matches no entry, or picking the board already identified, starts nothing.
    // Where device names are case-sensitive (Linux, macOS) "/dev/ttyacm0" is not "/dev/ttyACM0".
    const QString portName = ListedPortNamed(ctx, ctx.window.Text(ControlId::ComboComPort));
    if (portName.isEmpty() || portName == ctx.state.lastProbedPort)
        return;
    ctx.state.lastProbedPort = portName;
    SetBusy(ctx, 1);
    ctx.state.boardAnswered = IdentifyPort(ctx, portName) == Outcome::Done ? 1 : 0;
    SetBusy(ctx, 0);
    if (ctx.state.boardAnswered == 1 && !ctx.state.quitRequested)
        ScanNetworks(ctx, 1);
}
