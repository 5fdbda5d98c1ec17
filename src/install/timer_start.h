#pragma once

#include "install/install_run.h"

enum class TimerStart { Running, OffNetwork, NoMessage, Stopped };

// The install's last step: the board restarts, and the timer's start-up line says whether it runs on
// the network; what the board printed as it started is logged.
TimerStart StartTimer(Install &in);
