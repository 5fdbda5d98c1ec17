#pragma once

#include "seams/window.h"

struct ToolContext;

// Start-up after the window is shown: disables INSTALL TIMER, lists the ports, searches for a
// board, and gives the keyboard focus to the password field.
void RunStartUp(ToolContext &ctx);
// One control event taken by the event loop while no handler runs. `isChange` tells a change of a
// combo box apart from its other events.
void DispatchControlEvent(ToolContext &ctx, ControlId id, bool isChange);
// Closes every serial port still open.
void ShutDown(ToolContext &ctx);
