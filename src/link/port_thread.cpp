#include "link/port_thread.h"

#include <chrono>

namespace {
// A job's end is looked for this often while the caller waits without a wait of its own.
constexpr auto WaitSlice = std::chrono::milliseconds(20);
// At its end the thread is given this long to close its port before it is left to itself.
constexpr unsigned long EndWaitMs = 2000;
} // namespace

// The thread itself: a QThread of its own (not QThread::create, whose future would tie the
// program to the dynamic loader for nothing).
class PortThread::Server : public QThread {
public:
    explicit Server(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

private:
    void run() override { PortThread::Serve(shared_); }
    std::shared_ptr<Shared> shared_;
};

PortThread::PortThread()
{
    thread_ = new Server(shared_);
    thread_->start();
}

PortThread::~PortThread()
{
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->ending = true;
    }
    shared_->changed.notify_all();
    if (!givenUp_ && thread_->wait(EndWaitMs)) {
        delete thread_;
        return;
    }
    // A QThread may not be destroyed while it runs: one still stuck in the driver is left to end by
    // itself (or with the program), and is deleted once it has, by the event loop that deletes later.
    QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    if (thread_->isFinished())
        thread_->deleteLater();
}

void PortThread::Serve(const std::shared_ptr<Shared> &shared)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return !shared->jobs.empty() || shared->ending; });
        if (shared->jobs.empty())
            return;
        std::function<void()> job = std::move(shared->jobs.front());
        shared->jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
        ++shared->done;
        shared->changed.notify_all();
    }
}

bool PortThread::Run(std::function<void()> job, qint64 limitMs, const OpenWait &wait)
{
    if (givenUp_)
        return false;
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->jobs.push_back(std::move(job));
    const quint64 id = ++shared_->posted;
    shared_->changed.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (shared_->done >= id)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        if (wait) {
            lock.unlock();
            const bool goOn = wait();
            lock.lock();
            if (shared_->done >= id)
                return true;
            if (!goOn)
                break;
        } else {
            shared_->changed.wait_until(lock,
                                        std::min(deadline, std::chrono::steady_clock::now() + WaitSlice));
        }
    }
    // Nothing more is posted: the jobs still queued are dropped, the one in the driver runs out.
    shared_->jobs.clear();
    shared_->ending = true;
    shared_->changed.notify_all();
    givenUp_ = true;
    return false;
}
