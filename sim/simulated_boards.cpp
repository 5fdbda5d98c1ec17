/*
 * Keeps simulated boards by device name and opens ports on them. Open logs the attempt, applies
 * any refusal set for the name, then resolves the name through AnsweringTo, so a restart can
 * change which board answers. Find goes by the name a board was added under, and Unplug and Replug
 * rely on it.
 */
#include "sim/simulated_boards.h"

SimulatedBoard &SimulatedBoards::Add(const QString &deviceName, SimulatedBoard::Preset preset)
{
    // Assigning over the slot alone would destroy a board that open ports still refer to; Remove
    // parks it in removed_ first.
    Remove(deviceName);
    auto &slot = boards_[deviceName];
    slot = std::make_unique<SimulatedBoard>(clock_, preset);
    return *slot;
}

SimulatedBoard *SimulatedBoards::Find(const QString &deviceName) const
{
    const auto it = boards_.find(deviceName);
    return it == boards_.end() ? nullptr : it->second.get();
}

SimulatedBoard *SimulatedBoards::AnsweringTo(const QString &deviceName) const
{
    // A board that took the name of a restarting one holds it, whatever that board does next.
    for (const auto &entry : boards_) {
        const QString &taken = entry.second->knobs.takesNameOf;
        const SimulatedBoard *restarted = taken.isEmpty() ? nullptr : Find(taken);
        if (taken == deviceName && restarted && restarted->RestartCount() > 0)
            return entry.second.get();
    }
    for (const auto &entry : boards_) {
        SimulatedBoard &board = *entry.second;
        // Such a board never answers to its own name, even before the other one restarts.
        if (!board.knobs.takesNameOf.isEmpty())
            continue;
        // Added as COM3 with comesBackAs COM7, a board answers to COM3 while its RestartCount is
        // 0, and afterwards only to COM7.
        const bool moved = !board.knobs.comesBackAs.isEmpty() && board.RestartCount() > 0;
        if ((moved ? board.knobs.comesBackAs : entry.first) == deviceName)
            return &board;
    }
    return nullptr;
}

void SimulatedBoards::Remove(const QString &deviceName)
{
    const auto it = boards_.find(deviceName);
    if (it == boards_.end())
        return;
    it->second->Unplug();
    // Moved out before the erase, which would otherwise delete the board.
    removed_.push_back(std::move(it->second));
    boards_.erase(it);
}

void SimulatedBoards::Unplug(const QString &deviceName)
{
    if (SimulatedBoard *board = Find(deviceName))
        board->Unplug();
}

void SimulatedBoards::Replug(const QString &deviceName)
{
    if (SimulatedBoard *board = Find(deviceName))
        board->Replug();
}

QStringList SimulatedBoards::Names() const
{
    QStringList names;
    for (const auto &entry : boards_)
        names << entry.first;
    return names;
}

std::unique_ptr<SerialDevice> SimulatedBoards::Open(const QString &deviceName, const SerialSettings &settings,
                                                    const OpenWait &wait)
{
    attempts_ << deviceName;
    const auto refused = refusals_.find(deviceName);
    if (refused != refusals_.end() && refused->second != OpenFailure::None) {
        lastFailure_ = refused->second;
        return nullptr;
    }
    SimulatedBoard *board = AnsweringTo(deviceName);
    // A port whose driver never finishes its open: it is waited for until the caller gives it up.
    if (board && board->knobs.openStalls) {
        // An empty wait ends this at once, so a caller without one gets Stalled instead of
        // hanging.
        while (wait && wait()) {
        }
        lastFailure_ = OpenFailure::Stalled;
        return nullptr;
    }
    if (!board || !board->PortPresent()) {
        lastFailure_ = OpenFailure::NoDevice;
        return nullptr;
    }
    auto port = board->OpenPort(settings);
    // The port is present here, so a null result is reported as Busy.
    lastFailure_ = port ? OpenFailure::None : OpenFailure::Busy;
    return port;
}
