#pragma once

#include "fake_page_fetch.h"
#include "recording_window.h"
#include "scripted_device.h"
#include "sim/simulated_boards.h"
#include "virtual_clock.h"
#include "window_logic/window_session.h"

#include <QStringList>
#include <map>
#include <memory>

// Port names as a Windows machine has them: COM1 to COM99, typed names upper-cased. The device
// path is the port name itself, so the simulated boards are found by their COM names, and each
// port's USB vendor is what its simulated board says (Unknown without boards).
class ComPortNames : public PortNames {
public:
    explicit ComPortNames(const SimulatedBoards *boards = nullptr) : boards_(boards) {}
    QStringList Candidates() const override;
    QString DevicePath(const QString &portName) const override { return portName; }
    QString Normalise(const QString &portName) const override { return portName.toUpper(); }
    QString PermissionGroup(const QString &) const override { return QString(); } // nobody is refused
    QString JoinGroupCommand(const QString &) const override { return QString(); }
    bool AlreadyInGroup(const QString &) const override { return false; }
    QString RootOnlyDeviceAdvice() const override { return QString(); }
    bool CaseSensitive() const override { return false; }
    UsbVendor Vendor(const QString &portName) const override;
    QString UsbSerialNumber(const QString &portName) const override;

private:
    const SimulatedBoards *boards_;
};

// Port names of a Linux machine whose serial devices belong to "dialout", a group this user is not
// in (the simulated boards say which opens are refused).
class DialoutPortNames : public ComPortNames {
public:
    QString PermissionGroup(const QString &) const override { return QStringLiteral("dialout"); }
    QString JoinGroupCommand(const QString &group) const override
    {
        return QStringLiteral("sudo usermod -aG ") + group + QStringLiteral(" $USER");
    }
};

// A provider whose devices come from a table a test fills; a name not in it does not open.
class TableSerialProvider : public SerialDeviceProvider {
public:
    using Factory = std::function<std::unique_ptr<SerialDevice>(const SerialSettings &)>;
    void Add(const QString &deviceName, Factory factory) { factories_[deviceName] = std::move(factory); }
    void Remove(const QString &deviceName) { factories_.erase(deviceName); }
    std::unique_ptr<SerialDevice> Open(const QString &deviceName, const SerialSettings &settings,
                                       const OpenWait &wait = OpenWait()) override;
    OpenFailure LastOpenFailure() const override { return lastFailure_; }
    QStringList Opened() const { return opened_; }

private:
    OpenFailure lastFailure_ = OpenFailure::None;
    std::map<QString, Factory> factories_;
    QStringList opened_;
};

// The tool on a recording window and the virtual clock. Its ports are the simulated boards that
// the test adds to `boards` (named COM3, COM7, ...: the device path is the port name), unless the
// test gives another serial provider.
struct ToolFixture {
    explicit ToolFixture(SerialDeviceProvider *provider = nullptr)
        : window(&clock), boards(clock), ctx(window, clock, provider ? *provider : boards, portNames, pages)
    {
        window.ResetPumpGap();
    }

    VirtualClock clock;
    RecordingWindow window;
    ComPortNames portNames{&boards}; // reads the boards only once they exist
    SimulatedBoards boards;
    FakePageFetch pages{clock};
    WindowSession ctx;
};

// The tool against one scripted board on COM5, for tests that need exact control over what arrives
// when (the port names use the name as the device).
struct ScriptedToolFixture {
    ScriptedToolFixture()
        : board(clock, QStringLiteral("COM5")), window(&clock), ctx(window, clock, board, names, pages)
    {
    }
    VirtualClock clock;
    ScriptedBoard board;
    RecordingWindow window;
    ComPortNames names;
    FakePageFetch pages{clock};
    WindowSession ctx;
};
