#include "foundation/event_pump.h"

#include "foundation/log_pane.h"
#include "foundation/tool_context.h"

void PumpEvents(ToolContext &ctx)
{
    if (!ctx.window.PumpEvents() || ctx.state.quitRequested)
        return;
    ctx.state.quitRequested = 1;
    // The operation stops only after the exchange in hand; the log shows at once that it heard.
    LogLine(ctx, QStringLiteral("Stopping ..."));
}

bool QuitEndsWaits(const ToolContext &ctx)
{
    return ctx.quitEndsWaits && ctx.state.quitRequested;
}

void WaitPumping(ToolContext &ctx, qint64 milliseconds)
{
    const qint64 end = ctx.clock.Now() + milliseconds;
    while (ctx.clock.Now() < end) {
        PumpEvents(ctx);
        if (QuitEndsWaits(ctx))
            return;
        ctx.clock.Sleep(20);
    }
}
