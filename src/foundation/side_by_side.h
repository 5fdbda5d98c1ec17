#pragma once

#include "seams/serial_device.h"

#include <functional>
#include <memory>
#include <vector>

// Runs several jobs at once, one per board: each board's waits are its own, so boards side by side
// take little longer than the slowest of them. Real runs give each job a thread; the tests' virtual
// clock runs them one after another on the calling thread, behind the same seam.
class SideBySide {
public:
    virtual ~SideBySide() = default;

    // Runs every job and returns once all have ended. While they run on threads of their own, `pump`
    // is called on the calling thread again and again (it keeps the front end alive and hands the
    // jobs its stop request); jobs that run on the calling thread call it themselves as they pump.
    virtual void RunAll(const std::vector<std::function<void()>> &jobs,
                        const std::function<void()> &pump) = 0;
    // Whether the jobs run on the calling thread, one after another.
    virtual bool JobsOnCallingThread() const = 0;
    // The serial devices one job opens its board through: one of its own, or `shared` where that is
    // safe to share (a provider used one job at a time).
    virtual std::shared_ptr<SerialDeviceProvider> ProviderForJob(SerialDeviceProvider &shared) = 0;
};

// One job after another on the calling thread, through the front end's own provider: what an
// operation does when its front end gives it no threads, as on the virtual clock.
class OneAfterAnother : public SideBySide {
public:
    void RunAll(const std::vector<std::function<void()>> &jobs, const std::function<void()> &) override
    {
        for (const std::function<void()> &job : jobs)
            job();
    }
    bool JobsOnCallingThread() const override { return true; }
    std::shared_ptr<SerialDeviceProvider> ProviderForJob(SerialDeviceProvider &shared) override
    {
        return std::shared_ptr<SerialDeviceProvider>(std::shared_ptr<void>(), &shared); // not owned
    }
};
