/*
 * Hands the start of a run, its control events and its end to the operations that carry them out.
 * It keeps no state of its own: what the operations share travels in the context.
 */
#include "front/event_dispatch.h"

#include "foundation/tool_context.h"
#include "front/board_session.h"
#include "install/install_sequence.h"
#include "link/serial_port_facility.h"
#include "wifi/network_scan.h"
#include "wifi/settings_sender.h"

void RunStartUp(ToolContext &ctx)
{
    ctx.window.SetEnabled(ControlId::ButtonInstall, false);
    DetectBoard(ctx);
    ctx.window.SetFocus(ControlId::FieldPassword);
}

void DispatchControlEvent(ToolContext &ctx, ControlId id, bool isChange)
{
    switch (id) {
    case ControlId::ButtonSend:
        SendSettings(ctx);
        break;
    case ControlId::ButtonInstall:
        InstallTimer(ctx);
        break;
    case ControlId::ButtonScan:
        ScanNetworks(ctx, 0);
        break;
    case ControlId::ButtonDetect:
        DetectBoard(ctx);
        break;
    case ControlId::ComboComPort:
        // Other events of the box are dropped here, so only a change reaches the port handler.
        if (isChange)
            HandlePortChange(ctx);
        break;
    default:
        break;
    }
}

void ShutDown(ToolContext &ctx)
{
    SerialCloseAll(ctx);
}
