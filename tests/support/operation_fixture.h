#pragma once

#include "foundation/tool_context.h"
#include "link/board_console.h"
#include "recording_reporter.h"
#include "sim/simulated_boards.h"
#include "tool_fixture.h"
#include "virtual_clock.h"

// An operation run on its own, without a window: the virtual clock, simulated boards on COM names
// (added by the test), a RecordingReporter for what it logs, and the console it is handed. Tests of
// what an operation does live here; tests of what the window makes of it use ToolFixture.
struct OperationFixture {
    OperationFixture() : boards(clock), tool(reporter, clock, boards, portNames), console(tool) {}

    VirtualClock clock;
    RecordingReporter reporter;
    SimulatedBoards boards;
    ComPortNames portNames{&boards}; // reads the boards only once they exist
    ToolContext tool;
    BoardConsole console;
};
