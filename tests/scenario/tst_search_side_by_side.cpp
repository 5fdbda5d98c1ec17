// The search with each port identified by a job of its own: the log, the choice and a stop are the
// same whatever order the jobs end in.
#include "chains/detect_and_scan.h"
#include "discovery/port_listing.h"
#include "foundation/side_by_side_jobs.h"
#include "support/operation_fixture.h"
#include "window_logic/window_handlers.h"

#include <QtTest>

using Preset = SimulatedBoard::Preset;

namespace {

// The jobs on the calling thread, the last first: as if the last port answered before the others.
class LastFirst : public OneAfterAnother {
public:
    void RunAll(const std::vector<std::function<void()>> &jobs, const std::function<void()> &) override
    {
        for (auto job = jobs.rbegin(); job != jobs.rend(); ++job)
            (*job)();
    }
};

enum class Order { OneAfterAnother, LastFirst };

} // namespace

Q_DECLARE_METATYPE(Order)

class SearchSideBySideTest : public QObject {
    Q_OBJECT

private slots:
    void portsLogInTheirOrderAndTheChoiceStays_data();
    void portsLogInTheirOrderAndTheChoiceStays();
    void aStopReachesEveryJob();
    void windowListsEveryBoardFound();
};

void SearchSideBySideTest::portsLogInTheirOrderAndTheChoiceStays_data()
{
    QTest::addColumn<Order>("order");
    QTest::newRow("jobs ending in port order") << Order::OneAfterAnother;
    QTest::newRow("the last port's job ends first: its lines still come last") << Order::LastFirst;
}

void SearchSideBySideTest::portsLogInTheirOrderAndTheChoiceStays()
{
    QFETCH(Order, order);
    OperationFixture f;
    LastFirst lastFirst;
    if (order == Order::LastFirst)
        f.tool.sideBySide = &lastFirst;
    f.boards.Add("COM3").knobs.silent = true;
    f.boards.Add("COM4", Preset::Files);
    f.boards.Add("COM7", Preset::New);
    f.boards.Add("COM8", Preset::New);
    const Detection detection = DetectAndScan(f.console, ListFreePorts(f.tool), CarriedPack());

    const QStringList expected{
        "Looking for a Pico on COM3 ...",
        "Looking for a Pico on COM4 ...",
        "COM4: a Pico that already has files on it. INSTALL TIMER is switched off for it: the install pack "
        "is "
        "only for a new, empty Pico.",
        "Looking for a Pico on COM7 ...",
        "COM7: a new Pico (no files except the firmware's own bootcount). The install pack can be used.",
        "Looking for a Pico on COM8 ...",
        "COM8: a new Pico (no files except the firmware's own bootcount). The install pack can be used.",
        "",
        "3 Picos found. Selected COM7. Check that this is the right one (or choose another COM port in the "
        "list).",
        "More than one NEW Pico is plugged in: unplug the others so there is no mix-up.",
    };
    QCOMPARE(f.reporter.log.mid(0, expected.size()), expected);
    // The first new board listed, as when the ports were asked one after another.
    QCOMPARE(detection.found.portName, QString("COM7"));
    QCOMPARE(detection.found.index, 2);
    QCOMPARE(detection.found.boards.size(), 3);
    QCOMPARE(detection.found.boards.at(0).portName, QString("COM4"));
    QCOMPARE(detection.found.boards.at(0).kind, BoardKind::HasFiles);
    QCOMPARE(detection.found.boards.at(2).portName, QString("COM8"));
    QCOMPARE(detection.found.boards.at(2).kind, BoardKind::New);
}

// The stop heard during the first job to run reaches the jobs that run after it: they open nothing,
// and the front end says "Stopping ..." once.
void SearchSideBySideTest::aStopReachesEveryJob()
{
    OperationFixture f;
    LastFirst lastFirst;
    f.tool.sideBySide = &lastFirst;
    SimulatedBoard &com3 = f.boards.Add("COM3", Preset::New);
    SimulatedBoard &com4 = f.boards.Add("COM4", Preset::Files);
    f.boards.Add("COM7", Preset::New);
    const QStringList candidates = ListFreePorts(f.tool);
    f.reporter.onPump = [&f] {
        if (f.clock.Now() >= 300) // while COM7, the first to run, is being identified
            f.reporter.stopOnPump = StopKind::AtNextStep;
    };
    const Detection detection = DetectAndScan(f.console, candidates, CarriedPack());
    QCOMPARE(detection.outcome, Outcome::Stopped);
    QCOMPARE(com3.Opens().size(), size_t(1)); // only the listing's probe
    QCOMPARE(com4.Opens().size(), size_t(1));
    QCOMPARE(f.reporter.log.count("Stopping ..."), 1);
    QVERIFY(!f.reporter.log.contains("Looking for a Pico on COM3 ..."));
    QVERIFY(!f.reporter.log.contains("Looking for a Pico on COM4 ..."));
    QVERIFY(f.reporter.log.contains("Looking for a Pico on COM7 ..."));
    QVERIFY(!f.reporter.log.contains("Asking the Pico to scan for Wi-Fi networks on COM7 ..."));
}

// The window keeps one board, but after a Detect that found two its log lists both, and the port box
// offers their ports with the chosen one selected.
void SearchSideBySideTest::windowListsEveryBoardFound()
{
    ToolFixture f;
    f.boards.Add("COM3").knobs.silent = true;
    f.boards.Add("COM4", Preset::Files);
    f.boards.Add("COM7", Preset::New);
    ListComPorts(f.ctx);
    QCOMPARE(SearchPortsAndScan(f.ctx), Outcome::Done);
    const QStringList log = f.window.Log();
    const qsizetype listed = log.indexOf("Picos found:");
    QVERIFY2(listed > 0, qPrintable(log.join('\n')));
    QCOMPARE(log.mid(listed - 1),
             (QStringList{"", "Picos found:", "  COM4: has files of its own", "  COM7: new"}));
    const QStringList items = f.window.Items(ControlId::ComboComPort);
    QVERIFY(items.contains("COM4") && items.contains("COM7"));
    QCOMPARE(f.window.Text(ControlId::ComboComPort), QString("COM7"));
}

QTEST_GUILESS_MAIN(SearchSideBySideTest)
#include "tst_search_side_by_side.moc"
