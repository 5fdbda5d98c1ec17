#include "foundation/busy_state.h"

#include "foundation/tool_context.h"

void SetBusy(ToolContext &ctx, int busy)
{
    const bool idle = busy == 0;
    ctx.window.SetEnabled(ControlId::ButtonSend, idle);
    ctx.window.SetEnabled(ControlId::ButtonDetect, idle);
    ctx.window.SetEnabled(ControlId::ButtonScan, idle);
    const bool installAllowed =
        idle && ctx.state.boardKind != BoardKindHasFiles && ctx.state.wifiConfigured != 0;
    ctx.window.SetEnabled(ControlId::ButtonInstall, installAllowed);
    ctx.window.SetEnabled(ControlId::ComboComPort, idle);
}

void ShowProgress(ToolContext &ctx, qint64 done)
{
    if (ctx.state.packContentTotal <= 0)
        return;
    const qint64 value = (done + ctx.state.progressBase) * 1000 / ctx.state.packContentTotal;
    ctx.window.SetProgress(int(qBound(qint64(0), value, qint64(1000))));
}
