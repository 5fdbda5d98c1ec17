// Jobs side by side on threads: they run at once (each job here can end only once the other has
// started), the calling thread keeps pumping while they run, and RunAll returns once every job ended.
#include "link/qt_serial_device.h"
#include "link/thread_side_by_side.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class ThreadSideBySideTest : public QObject {
    Q_OBJECT

private slots:
    void jobsRunAtOnceWhileTheCallerPumps();
};

void ThreadSideBySideTest::jobsRunAtOnceWhileTheCallerPumps()
{
    constexpr int Jobs = 4;
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    std::atomic<int> sawEveryOther{0};
    std::atomic<int> ended{0};
    std::atomic<bool> stopPumping{false};
    const auto job = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        changed.notify_all();
        // One after another, the first job would wait here for ever: its limit says so instead.
        if (changed.wait_for(lock, std::chrono::seconds(20), [&] { return started == Jobs; }))
            ++sawEveryOther;
        lock.unlock();
        // Held until the caller has pumped at least once while the jobs run.
        while (!stopPumping.load())
            QThread::msleep(1);
        ++ended;
    };
    int pumps = 0;
    ThreadSideBySide runner([] { return std::make_shared<QtSerialDeviceProvider>(); });
    runner.RunAll(std::vector<std::function<void()>>(Jobs, job), [&] {
        ++pumps;
        if (sawEveryOther.load() == Jobs)
            stopPumping = true;
    });
    QCOMPARE(sawEveryOther.load(), Jobs);
    QCOMPARE(ended.load(), Jobs);
    QVERIFY(pumps >= 1);
}

QTEST_GUILESS_MAIN(ThreadSideBySideTest)
#include "tst_thread_side_by_side.moc"
