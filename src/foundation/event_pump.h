#pragma once

#include <QtGlobal>

struct ToolContext;

// Keeps the window alive while a handler waits: events are taken and dropped, a close request
// only sets quitRequested.
void PumpEvents(ToolContext &ctx);
// Runs its full length, pumping at least every 20 ms; a close request does not end it early
// unless QuitEndsWaits.
void WaitPumping(ToolContext &ctx, qint64 milliseconds);
// A stop was asked for where it means "now" (Ctrl-C on the command line).
bool QuitEndsWaits(const ToolContext &ctx);
