#include "link/thread_side_by_side.h"

#include <QThread>

namespace {

// The front end is pumped this often while the jobs run.
constexpr unsigned long PumpEveryMs = 20;

class JobThread : public QThread {
public:
    explicit JobThread(std::function<void()> job) : job_(std::move(job)) {}

private:
    void run() override { job_(); }
    std::function<void()> job_;
};

} // namespace

void ThreadSideBySide::RunAll(const std::vector<std::function<void()>> &jobs,
                              const std::function<void()> &pump)
{
    std::vector<std::unique_ptr<JobThread>> threads;
    for (const std::function<void()> &job : jobs) {
        threads.push_back(std::make_unique<JobThread>(job));
        threads.back()->start();
    }
    // Every job ends by itself: each wait in it has its limit, and a driver that stalls holds up only
    // the port's own thread (PortThread), never the job's.
    for (const std::unique_ptr<JobThread> &thread : threads) {
        while (!thread->wait(PumpEveryMs))
            pump();
    }
}
