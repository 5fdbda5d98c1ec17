#pragma once

#include "foundation/operation_outcome.h"

#include <QString>

struct ToolContext;

// SEND TO PICO: checks the form, sends OPTION WIFI (and the TCP server ports when ticked), then
// confirms what the board stored with OPTION LIST.
Outcome SendSettings(ToolContext &ctx);
int SendOptionCommand(ToolContext &ctx, const QString &comPort, const QString &command);
