#include "foundation/side_by_side_jobs.h"

#include "foundation/event_pump.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// What one job reported, kept until the front end's turn for it comes.
struct Kept {
    enum class What { Line, Step, Fix, Refusal };
    What what = What::Line;
    QString text;
    NextStep step = NextStep::None;
    Refusal refusal;
};

// Keeps a job's reports, from its thread, for the calling thread to take.
class KeepingReporter : public Reporter {
public:
    explicit KeepingReporter(const Reporter &front) : front_(front) {}

    void Log(const QString &line) override { Keep({Kept::What::Line, line, NextStep::None, {}}); }
    void ClearLog() override {} // the front end's log holds the other jobs' lines too
    void Progress(int) override {}
    void Refuse(const Refusal &refusal) override
    {
        Keep({Kept::What::Refusal, QString(), NextStep::None, refusal});
    }
    bool Ask(const QString &) override { return false; }
    // The front end's words are fixed texts, the same from any thread.
    QString Words(NextStep step) const override { return front_.Words(step); }
    void PointAt(NextStep step) override { Keep({Kept::What::Step, QString(), step, {}}); }
    void PointAtFix(const QString &fix) override { Keep({Kept::What::Fix, fix, NextStep::None, {}}); }
    StopKind Pump() override { return StopKind::None; }

    std::deque<Kept> Take()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(kept_, {});
    }

private:
    void Keep(Kept kept)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        kept_.push_back(std::move(kept));
    }

    const Reporter &front_;
    std::mutex mutex_;
    std::deque<Kept> kept_;
};

void Replay(Reporter &to, const std::deque<Kept> &kept)
{
    for (const Kept &k : kept) {
        switch (k.what) {
        case Kept::What::Line:
            to.Log(k.text);
            break;
        case Kept::What::Step:
            to.PointAt(k.step);
            break;
        case Kept::What::Fix:
            to.PointAtFix(k.text);
            break;
        case Kept::What::Refusal:
            to.Refuse(k.refusal);
            break;
        }
    }
}

// A job's reporter with the front end's stop handed in at each of the job's pumps, straight into the
// job's own stop. Where the job runs on the calling thread, its pump is the front end's too.
class StopFedReporter : public Reporter {
public:
    StopFedReporter(Reporter &inner, const std::atomic<int> &frontStop, std::function<void()> frontPump)
        : inner_(inner), frontStop_(frontStop), frontPump_(std::move(frontPump))
    {
    }
    void FeedInto(StopToken &jobStop) { jobStop_ = &jobStop; }
    void TakeFrontStop() { jobStop_->Request(StopKind(frontStop_.load())); }

    void Log(const QString &line) override { inner_.Log(line); }
    void ClearLog() override { inner_.ClearLog(); }
    void Progress(int permille) override { inner_.Progress(permille); }
    void Refuse(const Refusal &refusal) override { inner_.Refuse(refusal); }
    bool Ask(const QString &question) override { return inner_.Ask(question); }
    QString Words(NextStep step) const override { return inner_.Words(step); }
    void PointAt(NextStep step) override { inner_.PointAt(step); }
    void PointAtFix(const QString &fix) override { inner_.PointAtFix(fix); }
    StopKind Pump() override
    {
        if (frontPump_)
            frontPump_();
        TakeFrontStop();
        return StopKind::None;
    }

private:
    Reporter &inner_;
    const std::atomic<int> &frontStop_;
    std::function<void()> frontPump_;
    StopToken *jobStop_ = nullptr;
};

// One job's own world.
struct JobSeat {
    JobSeat(Reporter &reports, ToolContext &front, std::shared_ptr<SerialDeviceProvider> devices,
            const std::atomic<int> &frontStop, std::function<void()> frontPump)
        : provider(std::move(devices)), fed(reports, frontStop, std::move(frontPump)),
          tool(fed, front.clock, *provider, front.portNames, front.pages)
    {
        fed.FeedInto(tool.stop);
    }

    std::shared_ptr<SerialDeviceProvider> provider;
    StopFedReporter fed;
    ToolContext tool;
};

// `release` runs on the calling thread at each pump and once all jobs have ended.
void RunSeats(ToolContext &front, const QVector<Reporter *> &reporters, const SideJob &job,
              const std::function<void(const std::atomic<bool> *ended)> &release)
{
    OneAfterAnother oneAfterAnother;
    SideBySide &runner = front.sideBySide ? *front.sideBySide : oneAfterAnother;
    const int count = int(reporters.size());
    const std::unique_ptr<std::atomic<bool>[]> ended(new std::atomic<bool>[size_t(count)]());
    std::atomic<int> frontStop{int(front.stop.Kind())};
    const std::function<void()> pump = [&] {
        release(ended.get());
        PumpEvents(front);
        frontStop.store(int(front.stop.Kind()));
    };

    std::vector<std::unique_ptr<JobSeat>> seats;
    std::vector<std::function<void()>> jobs;
    for (int i = 0; i < count; ++i) {
        seats.push_back(
            std::make_unique<JobSeat>(*reporters.at(i), front, runner.ProviderForJob(front.serial), frontStop,
                                      runner.JobsOnCallingThread() ? pump : std::function<void()>()));
        JobSeat *seat = seats.back().get();
        jobs.push_back([&job, &ended, seat, i] {
            seat->fed.TakeFrontStop();
            job(i, seat->tool);
            ended[size_t(i)].store(true);
        });
    }
    runner.RunAll(jobs, pump);
    release(ended.get());
}

} // namespace

void RunSideBySideInOrder(ToolContext &front, int count, const SideJob &job)
{
    std::vector<std::unique_ptr<KeepingReporter>> keeping;
    QVector<Reporter *> reporters;
    for (int i = 0; i < count; ++i) {
        keeping.push_back(std::make_unique<KeepingReporter>(front.reporter));
        reporters.append(keeping.back().get());
    }
    // The first job not yet released: its lines go out as they come, the later jobs' wait for it.
    size_t head = 0;
    RunSeats(front, reporters, job, [&](const std::atomic<bool> *ended) {
        while (head < keeping.size()) {
            const bool done = ended[head].load(); // read before the lines, so none is left behind
            Replay(front.reporter, keeping[head]->Take());
            if (!done)
                return;
            ++head;
        }
    });
}

void RunSideBySideLive(ToolContext &front, const QVector<Reporter *> &reporters, const SideJob &job)
{
    RunSeats(front, reporters, job, [](const std::atomic<bool> *) {});
}
