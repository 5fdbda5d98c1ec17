#include "foundation/event_pump.h"

#include "foundation/tool_context.h"

void PumpEvents(ToolContext &ctx)
{
    if (ctx.window.PumpEvents())
        ctx.state.quitRequested = 1;
}

void WaitPumping(ToolContext &ctx, qint64 milliseconds)
{
    const qint64 end = ctx.clock.Now() + milliseconds;
    while (ctx.clock.Now() < end) {
        PumpEvents(ctx);
        ctx.clock.Sleep(20);
    }
}
