#pragma once

#include "foundation/operation_outcome.h"

#include <QString>

struct ToolContext;

// INSTALL TIMER: the six logged steps on the board in ComboComPort.
Outcome InstallTimer(ToolContext &ctx);
void StopInstall(ToolContext &ctx, const QString &reason);
