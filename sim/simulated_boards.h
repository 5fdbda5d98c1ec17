#pragma once

#include "sim/simulated_board.h"

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

// Simulated boards by device name ("COM3" in tests, where a port's device path is its COM name),
// behind the serial device provider seam. Open fails for a name with no board, for a board whose
// port is away (restarting, unplugged), and while the board is already open (ports are exclusive).
class SimulatedBoards : public SerialDeviceProvider {
public:
    explicit SimulatedBoards(Clock &clock) : clock_(clock) {}

    // A new board under this name (a board already there is replaced; it stays alive for its ports).
    SimulatedBoard &Add(const QString &deviceName,
                        SimulatedBoard::Preset preset = SimulatedBoard::Preset::New);
    SimulatedBoard *Find(const QString &deviceName) const; // by the name it was added under
    // The board whose port has this device name now: one that came back under another name after a
    // restart (knobs.comesBackAs) answers to that name instead of its own; one that took a restarting
    // board's name (knobs.takesNameOf) answers to that name before the board that had it.
    SimulatedBoard *AnsweringTo(const QString &deviceName) const;
    SimulatedBoard &operator[](const QString &deviceName) const { return *Find(deviceName); }
    void Remove(const QString &deviceName); // gone from the machine; an open port is lost
    void Unplug(const QString &deviceName); // the name stays known, opens fail until Replug
    void Replug(const QString &deviceName);
    QStringList Names() const;

    // Opens of this name fail for this reason (a device this user may not open, a plain file)
    // until Refuse is called again with OpenFailure::None.
    void Refuse(const QString &deviceName, OpenFailure why) { refusals_[deviceName] = why; }

    std::unique_ptr<SerialDevice> Open(const QString &deviceName, const SerialSettings &settings,
                                       const OpenWait &wait = OpenWait()) override;
    OpenFailure LastOpenFailure() const override { return lastFailure_; }
    QStringList OpenAttempts() const { return attempts_; } // every device name asked for, in order

private:
    Clock &clock_;
    std::map<QString, std::unique_ptr<SimulatedBoard>> boards_;
    std::vector<std::unique_ptr<SimulatedBoard>> removed_; // kept so tests can still read them
    QStringList attempts_;
    std::map<QString, OpenFailure> refusals_;
    OpenFailure lastFailure_ = OpenFailure::None;
};
