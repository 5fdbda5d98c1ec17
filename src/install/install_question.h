#pragma once

#include "install/install_run.h"

// What must hold before the install types anything: a port, a board the install may go to, a
// readable pack (read into `in.pack`). What does not is refused, in the front end's words where it
// points at a next step.
bool PreconditionsHold(Install &in);
// The install's question: what it puts on the board and what that erases or replaces of what
// identification saw there. True when the user said yes.
bool Confirmed(Install &in);
