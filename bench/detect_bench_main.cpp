// pico-bench-detect: the board search over simulated ports on the real clock, in process (a
// pseudo-terminal carries no USB vendor, so pico-board-sim cannot stand in here).
//
//   pico-bench-detect alone     COM2 a Pico (Raspberry Pi vendor) and nothing else: the search is
//                               one identification, the yardstick of the other two
//   pico-bench-detect pi        COM1 a silent port of another vendor, COM2 a Pico (Raspberry Pi
//                               vendor), COM3 a silent port of unknown vendor
//   pico-bench-detect adapter   COM1 and COM3 silent, COM2 a Pico behind a USB-serial adapter (no
//                               port says Raspberry Pi)
//   pico-bench-detect silent    COM1 silent, of another vendor, and nothing else: what one silent
//                               port costs the search (its ceilings)
//
// Prints "search done NS" (CLOCK_MONOTONIC) when the search has chosen its board, then the port.
#include "bench/bench_clock.h"
#include "tests/support/fake_page_fetch.h"

#include "bench/quiet_reporter.h"
#include "discovery/board_search.h"
#include "discovery/port_listing.h"
#include "foundation/tool_context.h"
#include "install/install_pack.h"
#include "link/board_console.h"
#include "link/real_clock.h"
#include "link/thread_side_by_side.h"
#include "sim/simulated_boards.h"

#include <QCoreApplication>
#include <cstdio>
#include <mutex>

namespace {

class BenchPortNames : public PortNames {
public:
    explicit BenchPortNames(const SimulatedBoards &boards) : boards_(boards) {}
    QStringList Candidates() const override { return boards_.Names(); }
    QString DevicePath(const QString &portName) const override { return portName; }
    QString Normalise(const QString &portName) const override { return portName; }
    QString PermissionGroup(const QString &) const override { return QString(); }
    QString JoinGroupCommand(const QString &) const override { return QString(); }
    bool AlreadyInGroup(const QString &) const override { return false; }
    QString RootOnlyDeviceAdvice() const override { return QString(); }
    bool CaseSensitive() const override { return true; }
    UsbVendor Vendor(const QString &portName) const override { return boards_[portName].knobs.usbVendor; }
    QString UsbSerialNumber(const QString &portName) const override
    {
        return boards_[portName].knobs.usbSerialNumber;
    }

private:
    const SimulatedBoards &boards_;
};

// One search job's way to the simulated boards, on its own thread as the real ports are: the boards'
// list is opened one job at a time, and each job keeps its own last failure. Each board is then
// read and written only by the job that opened it.
class JobProvider : public SerialDeviceProvider {
public:
    JobProvider(SimulatedBoards &boards, std::mutex &lock) : boards_(boards), lock_(lock) {}
    std::unique_ptr<SerialDevice> Open(const QString &deviceName, const SerialSettings &settings,
                                       const OpenWait &wait) override
    {
        const std::lock_guard<std::mutex> held(lock_);
        std::unique_ptr<SerialDevice> device = boards_.Open(deviceName, settings, wait);
        lastFailure_ = boards_.LastOpenFailure();
        return device;
    }
    OpenFailure LastOpenFailure() const override { return lastFailure_; }

private:
    SimulatedBoards &boards_;
    std::mutex &lock_;
    OpenFailure lastFailure_ = OpenFailure::None;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString layout = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (layout != "alone" && layout != "pi" && layout != "adapter" && layout != "silent") {
        std::fputs("usage: pico-bench-detect alone|pi|adapter|silent\n", stderr);
        return 2;
    }
    RealClock clock;
    SimulatedBoards boards(clock);
    if (layout != "alone") {
        SimulatedBoard &com1 = boards.Add("COM1");
        com1.knobs.silent = true;
        com1.knobs.usbVendor = UsbVendor::Other;
    }
    if (layout != "silent") {
        SimulatedBoard &com2 = boards.Add("COM2");
        com2.knobs.usbVendor = layout == "adapter" ? UsbVendor::Other : UsbVendor::RaspberryPi;
    }
    if (layout == "pi" || layout == "adapter") {
        SimulatedBoard &com3 = boards.Add("COM3");
        com3.knobs.silent = true;
        com3.knobs.usbVendor = UsbVendor::Unknown;
    }

    BenchPortNames names(boards);
    QuietReporter reporter;
    FakePageFetch pages(clock);
    ToolContext ctx(reporter, clock, boards, names, pages);
    // The ports side by side, as the tool's own front ends search them.
    std::mutex openLock;
    ThreadSideBySide sideBySide([&] { return std::make_shared<JobProvider>(boards, openLock); });
    ctx.sideBySide = &sideBySide;
    BoardConsole console(ctx);
    const BoardSearchResult found =
        SearchForBoard(console, ListFreePorts(ctx), InstallFootprint(CarriedPack()));
    std::printf("search done %lld\n%s\n", static_cast<long long>(MonotonicNs()),
                found.found ? qPrintable(found.portName) : "none");
    return found.found ? 0 : 1;
}
