#pragma once

#include "seams/serial_device.h"

#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// A thread of its own for one port, on which every call into the serial driver runs in turn: a
// driver that stalls inside a call (an open that waits for a Bluetooth device, a wait for a comm
// event that never comes) holds up that thread only, never the window or the command line. A call
// that has not ended by its limit is given up, and the thread with it: it ends by itself once the
// driver lets go. Jobs reach what they work on only through what they capture by value (shared
// state), never through the caller's stack, which may be gone by the time a given-up job runs.
class PortThread {
public:
    PortThread();
    // Ends the thread after the jobs posted; a thread still stuck in the driver is left to end by
    // itself.
    ~PortThread();
    PortThread(const PortThread &) = delete;
    PortThread &operator=(const PortThread &) = delete;

    // Runs `job` on the thread and waits for it: until it has run (true), or until `limitMs` have
    // passed, or `wait` (called again and again while the job runs, when given) returns false. Once
    // one job is given up, none runs any more.
    bool Run(std::function<void()> job, qint64 limitMs, const OpenWait &wait = OpenWait());
    bool GivenUp() const { return givenUp_; }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> jobs;
        quint64 posted = 0;
        quint64 done = 0;
        bool ending = false;
    };
    static void Serve(const std::shared_ptr<Shared> &shared);
    class Server;

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    QThread *thread_ = nullptr;
    bool givenUp_ = false;
};
