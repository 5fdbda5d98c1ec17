#pragma once

#include "sim/simulated_boards.h"

#include <memory>

// The boards the demo window and `pico-wifi-setup-cli --demo` show as their ports, on the clock
// they are given (the real one there):
//   SIM1  a new board: only bootcount, no Wi-Fi settings (the one to try SEND TO PICO and INSTALL on)
//   SIM2  a board that already holds files (INSTALL TIMER is refused)
//   SIM3  a board running a program (identification has to stop it with Ctrl-C)
//   SIM4  a new board whose Wi-Fi is set up already, not in the port list: the command-line tool
//         starts each command on fresh boards, so `install --port SIM4` is its way to try the install
namespace DemoBoards {
constexpr const char *NewBoard = "SIM1";
constexpr const char *BoardWithFiles = "SIM2";
constexpr const char *RunningBoard = "SIM3";
constexpr const char *ConfiguredBoard = "SIM4";

std::unique_ptr<SimulatedBoards> Make(Clock &clock);
QStringList Names();
} // namespace DemoBoards
