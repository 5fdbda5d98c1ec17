/*
 * Turns transferred bytes into a clamped position on the progress bar.
 */
#include "foundation/install_progress.h"

#include "foundation/tool_context.h"

void ShowProgress(ToolContext &ctx, qint64 done)
{
    if (ctx.state.packContentTotal <= 0)
        return;
    // Multiplying first keeps the fraction: (300 + 200) * 1000 / 2000 gives 250.
    const qint64 value = (done + ctx.state.progressBase) * 1000 / ctx.state.packContentTotal;
    ctx.window.SetProgress(int(qBound(qint64(0), value, qint64(1000))));
}
