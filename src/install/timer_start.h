#pragma once

#include "install/install_run.h"

// CPU RESTART, and what the board prints as it starts, read until the timer's start-up line for as
// long as the board may take to join its network and start the timer. Nothing is typed to the timer.
BoardDialogue::Restarted RestartUntilTimerLine(BoardConsole &console);

enum class TimerStart { Running, OffNetwork, NoMessage, Stopped };

// The install's last step: the board restarts, and the timer's start-up line says whether it runs on
// the network; what the board printed as it started is logged.
TimerStart StartTimer(Install &in);
