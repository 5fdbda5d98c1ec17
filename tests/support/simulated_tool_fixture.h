#pragma once

#include "sim/simulated_boards.h"
#include "tool_fixture.h"

// The tool on the virtual clock with simulated boards as its serial ports, all on the one clock:
//   SimulatedToolFixture f;
//   SimulatedBoard &board = f.boards.Add("COM3", SimulatedBoard::Preset::Files);
//   IdentifyBoard(f.ctx, "COM3"); ... board.Commands(), f.window's log, f.clock.Now()
struct SimulatedToolFixture : ToolFixture {
    // The context only keeps a reference to the provider, so it may be handed over before it is built.
    SimulatedToolFixture() : ToolFixture(&boards) {}
    SimulatedBoards boards{clock};
};
