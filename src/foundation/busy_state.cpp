/*
 * Switches the window's action controls off while an operation runs and on again after it.
 */
#include "foundation/busy_state.h"

#include "foundation/tool_context.h"

void SetBusy(ToolContext &ctx, int busy)
{
    const bool idle = busy == 0;
    ctx.window.SetEnabled(ControlId::ButtonSend, idle);
    ctx.window.SetEnabled(ControlId::ButtonDetect, idle);
    ctx.window.SetEnabled(ControlId::ButtonScan, idle);
    // Both state fields are read at this moment, so update them before the call.
    const bool installAllowed =
        idle && ctx.state.boardKind != BoardKindHasFiles && ctx.state.wifiConfigured != 0;
    ctx.window.SetEnabled(ControlId::ButtonInstall, installAllowed);
    ctx.window.SetEnabled(ControlId::ComboComPort, idle);
}
