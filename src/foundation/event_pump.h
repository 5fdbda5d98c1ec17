#pragma once

#include <QtGlobal>

struct ToolContext;

// Keeps the front end alive while an operation waits; a stop request it reports is taken into
// ctx.stop (and said in the log the first time).
void PumpEvents(ToolContext &ctx);
// Runs its full length, pumping at least every 20 ms, unless a stop asks to end waits now.
void WaitPumping(ToolContext &ctx, qint64 milliseconds);
