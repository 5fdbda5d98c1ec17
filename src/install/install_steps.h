#pragma once

#include "install/install_run.h"

// Steps 1 to 5 of the install, on the board's prompt, row by row: a stop asked for is honoured
// before each row, and after each step. `step` is left at the step that ended the run.
StepResult RunSteps(Install &in, int &step);
