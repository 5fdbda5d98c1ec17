#include "front/board_session.h"

#include "discovery/board_identification.h"
#include "discovery/board_search.h"
#include "discovery/port_listing.h"
#include "foundation/busy_state.h"
#include "foundation/log_pane.h"
#include "foundation/tool_context.h"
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
    const BoardSearchResult found = SearchForBoard(ctx);
    // The form is filled before the busy state ends: INSTALL TIMER depends on what it finds.
    if (found.found)
        ReadStoredSettings(ctx, found.portName, found.optionListReply);
    SetBusy(ctx, 0);
    if (!found.found)
        return ctx.state.quitRequested ? Outcome::Stopped : Outcome::Failed;
    ScanNetworks(ctx, 1);
    return Outcome::Done;
}

Outcome IdentifyPort(ToolContext &ctx, const QString &portName)
{
    ClearLog(ctx);
    LogLine(ctx, QStringLiteral("Reading the settings stored on ") + portName + QStringLiteral(" ..."));
    ctx.state.boardKind = BoardKindNone;
    ctx.state.wifiConfigured = 0;
    if (!IdentifyBoard(ctx, portName)) {
        LogLine(ctx, QStringLiteral("No Pico answered on ") + portName + QStringLiteral("."));
        return Outcome::Failed;
    }
    ReadStoredSettings(ctx, portName, ctx.state.optionListReply);
    ctx.state.boardKind = ClassifyFilesReply(ctx.state.filesReply);
    ReportBoardKind(ctx, portName, ctx.state.boardKind);
    return Outcome::Done;
}

void HandlePortChange(ToolContext &ctx)
{
    const int index = ctx.window.SelectedIndex(ControlId::ComboComPort);
    // Typing a name that matches no entry, or picking the board already identified, starts nothing.
    if (index < 0 || index == ctx.state.lastProbedPort)
        return;
    ctx.state.lastProbedPort = index;
    SetBusy(ctx, 1);
    const QString portName = ctx.window.Text(ControlId::ComboComPort);
    ctx.state.boardAnswered = IdentifyPort(ctx, portName) == Outcome::Done ? 1 : 0;
    SetBusy(ctx, 0);
    if (ctx.state.boardAnswered == 1)
        ScanNetworks(ctx, 1);
}
