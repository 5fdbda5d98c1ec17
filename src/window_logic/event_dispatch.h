#pragma once

#include "window_logic/window_seam.h"

struct WindowSession;

// Start-up after the window is shown: disables INSTALL TIMER, lists the ports, searches for a
// board, and gives the keyboard focus to the password field.
void RunStartUp(WindowSession &session);
// One control event taken by the event loop while no handler runs. `isChange` tells a change of a
// combo box apart from its other events.
void DispatchControlEvent(WindowSession &session, ControlId id, bool isChange);
// Closes the board's port if it is still open.
void ShutDown(WindowSession &session);
