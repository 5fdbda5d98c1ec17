#pragma once

#include "foundation/operation_outcome.h"

#include <QString>

struct ToolContext;

// The chains of operations that finding a board starts: identify, fill the form from the settings
// stored on the board, then scan for networks. The front ends decide these; the operations below
// them never call each other sideways.

// Detect and start-up: lists the ports, then searches them.
Outcome DetectBoard(ToolContext &ctx);
// Searches the entries already in ComboComPort, fills the form from the board chosen and scans.
Outcome SearchPortsAndScan(ToolContext &ctx);
// Identifies the board on one port and fills the form from it (no scan): the log says what it is.
Outcome IdentifyPort(ToolContext &ctx, const QString &portName);
// Called for every change event of ComboComPort (a pick, or a typed name at Enter or focus-out).
void HandlePortChange(ToolContext &ctx);
// The entry of ComboComPort that a typed name means, matched in letter case as the platform's
// device names are (exactly on Linux and macOS, in any case on Windows); empty for none.
QString ListedPortNamed(const ToolContext &ctx, const QString &typed);
