#pragma once

#include "foundation/operation_outcome.h"

struct ToolContext;

// WEB SCAN on the port in ComboComPort; the networks found fill the SSID list, strongest first.
// appendToLog 1 adds to the log (after a search or a port change), 0 clears it first.
Outcome ScanNetworks(ToolContext &ctx, int appendToLog);
