#pragma once

#include "foundation/operation_outcome.h"

#include <QString>

struct ToolContext;

// INSTALL TIMER: the six logged steps on the board in ComboComPort.
Outcome InstallTimer(ToolContext &ctx);
// Ends a failed install with its reason, and says what the next install does after a failure at
// `step` (1 to 6).
void StopInstall(ToolContext &ctx, const QString &reason, int step);
