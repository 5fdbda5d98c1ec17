/*
 * Sets up the demo's simulated boards, one for each preset used here, and lists the names to offer
 * as ports.
 */
#include "demo/demo_boards.h"

namespace DemoBoards {

std::unique_ptr<SimulatedBoards> Make(Clock &clock)
{
    auto boards = std::make_unique<SimulatedBoards>(clock);
    boards->Add(NewBoard, SimulatedBoard::Preset::New);
    boards->Add(BoardWithFiles, SimulatedBoard::Preset::Files);
    boards->Add(RunningBoard, SimulatedBoard::Preset::Running);
    boards->Add(ConfiguredBoard, SimulatedBoard::Preset::Configured);
    return boards;
}

// ConfiguredBoard is left out on purpose: Make adds it, but the list doesn't show it.
QStringList Names()
{
    return {NewBoard, BoardWithFiles, RunningBoard};
}

} // namespace DemoBoards
