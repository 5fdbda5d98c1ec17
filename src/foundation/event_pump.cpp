#include "foundation/event_pump.h"

#include "foundation/log_text.h"
#include "foundation/tool_context.h"

namespace {
constexpr qint64 PumpEveryMs = 20;
}

void PumpEvents(ToolContext &ctx)
{
    const StopKind asked = ctx.reporter.Pump();
    if (asked == StopKind::None)
        return;
    const bool first = !ctx.stop.Requested();
    ctx.stop.Request(asked);
    // The operation stops only after the exchange in hand; the log shows at once that it heard.
    if (first)
        LogLine(ctx, QStringLiteral("Stopping ..."));
}

void WaitPumping(ToolContext &ctx, qint64 milliseconds)
{
    const qint64 end = ctx.clock.Now() + milliseconds;
    while (ctx.clock.Now() < end) {
        PumpEvents(ctx);
        if (ctx.stop.Now())
            return;
        ctx.clock.Sleep(PumpEveryMs);
    }
}
