/*
 * Fixes a deadline at creation and returns a callable that pauses at most 20 ms, then says whether
 * to keep waiting; tool must outlive it.
 */
#include "link/open_wait.h"

#include "foundation/event_pump.h"

namespace {
constexpr qint64 OpenPollMs = 20;
}

OpenWait WaitForOpen(ToolContext &tool, qint64 limitMs)
{
    const qint64 deadline = tool.clock.Now() + limitMs;
    return [&tool, deadline] {
        const qint64 now = tool.clock.Now();
        if (tool.stop.Now() || now >= deadline)
            return false;
        WaitPumping(tool, qMin(OpenPollMs, deadline - now));
        return !tool.stop.Now() && tool.clock.Now() < deadline;
    };
}
