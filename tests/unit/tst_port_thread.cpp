// The port's own thread: jobs run there in turn and are waited for; one stuck in the driver is
// given up by its limit or by the caller's wait, and then nothing more runs, while the stuck job
// still ends (and cleans up) by itself once the driver lets go. No test here depends on how long
// the machine takes: a stuck job is held by a latch the test opens.
#include "link/port_thread.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A driver call that returns only once the test lets it.
struct Latch {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    void Open()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

} // namespace

class PortThreadTest : public QObject {
    Q_OBJECT
private slots:
    void jobsRunOnTheirThreadInTurn();
    void stuckJobIsGivenUpByItsLimit();
    void stuckJobIsGivenUpByTheCallersWait();
};

void PortThreadTest::jobsRunOnTheirThreadInTurn()
{
    PortThread thread;
    auto order = std::make_shared<QList<int>>();
    auto where = std::make_shared<std::thread::id>();
    for (int i = 0; i < 5; ++i)
        QVERIFY(
            thread.Run([order, where, i] { order->append(i), *where = std::this_thread::get_id(); }, 10000));
    QCOMPARE(*order, (QList<int>{0, 1, 2, 3, 4}));
    QVERIFY(*where != std::this_thread::get_id());
    QVERIFY(!thread.GivenUp());
}

void PortThreadTest::stuckJobIsGivenUpByItsLimit()
{
    auto latch = std::make_shared<Latch>();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto laterRan = std::make_shared<std::atomic<bool>>(false);
    {
        PortThread thread;
        QVERIFY(!thread.Run(
            [latch, ended] {
                latch->Wait();
                *ended = true;
            },
            50));
        QVERIFY(thread.GivenUp());
        QVERIFY(!thread.Run([laterRan] { *laterRan = true; }, 10000));
    } // the destructor does not wait for the stuck job
    QVERIFY(!*ended);
    latch->Open();
    QTRY_VERIFY_WITH_TIMEOUT(*ended, 10000);
    QVERIFY(!*laterRan);
}

void PortThreadTest::stuckJobIsGivenUpByTheCallersWait()
{
    auto latch = std::make_shared<Latch>();
    PortThread thread;
    int waits = 0;
    const bool ran = thread.Run([latch] { latch->Wait(); }, 600000, [&waits] { return ++waits < 3; });
    QVERIFY(!ran);
    QCOMPARE(waits, 3);
    latch->Open();
}

QTEST_GUILESS_MAIN(PortThreadTest)
#include "tst_port_thread.moc"
