#include "link/qt_serial_device.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>

#include <cstring>
#include <functional>
#include <memory>

#include "link/device_permission.h"
#include "link/port_thread.h"
#include "link/timer_resolution.h"

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <sys/stat.h>
#endif

namespace {

// With no event loop running, QSerialPort moves bytes only inside its blocking waits: a write stays
// in Qt's buffer until waitForBytesWritten, and bytesAvailable grows only in waitForReadyRead.
class QtSerialDevice : public SerialDevice {
public:
    // OpenFailure::None when it opened.
    OpenFailure Open(const QString &deviceName, const SerialSettings &settings);

    qint64 BytesWaiting() override;
    qint64 Read(char *buffer, qint64 count) override;
    qint64 Write(const char *buffer, qint64 count) override;
    void SetLine(SerialLine line, bool on) override;
    void WaitForInput(qint64 milliseconds) override;
    bool Gone() const override { return lost_; }

private:
    bool LockDevice();
    void NoteError();
    static void SleepRest(const QElapsedTimer &timer, qint64 milliseconds);

    QSerialPort port_;
    // Once the device has gone away (a USB board restarting, the far end of a pty closing) every read
    // fails; it stays dead until the caller closes it. The system handle is closed at once, though:
    // Linux gives a board that comes back while its old device is still held a new name.
    bool lost_ = false;
};

OpenFailureFacts FactsAbout(const QString &deviceName)
{
    OpenFailureFacts facts;
#ifdef Q_OS_UNIX
    struct stat info {};
    facts.exists = ::stat(deviceName.toLocal8Bit().constData(), &info) == 0;
    facts.characterDevice = facts.exists && S_ISCHR(info.st_mode);
    facts.modeDenies = facts.exists && DeviceModeDenies(deviceName);
#else
    // A COM name can outlive its device (a USB adapter unplugged, a name Wine reserves with nothing
    // behind it) and still half open; the open then fails for a cause Qt does not name. The system's
    // own list of serial ports holds only the ports whose device is there.
    facts.listed = false;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (info.systemLocation().compare(deviceName, Qt::CaseInsensitive) == 0 ||
            info.portName().compare(deviceName, Qt::CaseInsensitive) == 0)
            facts.listed = true;
    }
#endif
    return facts;
}

OpenFailure QtSerialDevice::Open(const QString &deviceName, const SerialSettings &settings)
{
    port_.setPortName(deviceName);
    port_.setBaudRate(settings.baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(settings.inputQueue);
    if (!port_.open(QIODevice::ReadWrite)) {
        OpenFailureFacts facts = FactsAbout(deviceName);
        facts.qtError = port_.error();
        return ClassifyOpenFailure(facts);
    }
    if (!LockDevice()) {
        port_.close();
        OpenFailureFacts facts = FactsAbout(deviceName);
        facts.lockRefused = true;
        return ClassifyOpenFailure(facts);
    }
    port_.clearError();
    return OpenFailure::None;
}

// Qt's lock file is named after the path as given, so a symlink and the device it points at would
// not keep each other out. A lock on the open device itself follows the device whatever its name,
// and holds against root too (which TIOCEXCL does not).
bool QtSerialDevice::LockDevice()
{
#ifdef Q_OS_UNIX
    return ::flock(int(port_.handle()), LOCK_EX | LOCK_NB) == 0;
#else
    return true; // Windows opens COM devices exclusively by itself
#endif
}

void QtSerialDevice::NoteError()
{
    switch (port_.error()) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError: // every blocking wait that ends without data raises it
        break;
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
    case QSerialPort::NotOpenError:
        if (!lost_ && port_.isOpen())
            port_.close();
        lost_ = true;
        break;
    default:
        break;
    }
    port_.clearError();
}

void QtSerialDevice::SleepRest(const QElapsedTimer &timer, qint64 milliseconds)
{
    const qint64 rest = milliseconds - timer.elapsed();
    if (rest <= 0)
        return;
    UseFineTimerResolution();
    QThread::msleep(quint64(rest));
}

qint64 QtSerialDevice::BytesWaiting()
{
    if (lost_)
        return 0;
    port_.waitForReadyRead(0);
    NoteError();
    return lost_ ? 0 : port_.bytesAvailable();
}

qint64 QtSerialDevice::Read(char *buffer, qint64 count)
{
    if (lost_ || count <= 0)
        return 0;
    const qint64 got = port_.read(buffer, qMin(count, port_.bytesAvailable()));
    NoteError();
    return got > 0 ? got : 0;
}

qint64 QtSerialDevice::Write(const char *buffer, qint64 count)
{
    if (lost_ || count <= 0)
        return 0;
    const qint64 limitMs = 10 + 100 * count;
    QElapsedTimer timer;
    timer.start();
    if (port_.write(buffer, count) != count) {
        NoteError();
        port_.clear(QSerialPort::Output);
        return 0;
    }
    while (port_.bytesToWrite() > 0 && !lost_) {
        const qint64 rest = limitMs - timer.elapsed();
        if (rest <= 0)
            break;
        port_.waitForBytesWritten(int(rest));
        NoteError();
    }
    // What did not leave in time is dropped, so the count returned is what really went out.
    const qint64 unsent = port_.bytesToWrite();
    if (unsent > 0)
        port_.clear(QSerialPort::Output);
    return lost_ ? 0 : count - unsent;
}

void QtSerialDevice::SetLine(SerialLine line, bool on)
{
    if (lost_)
        return;
    // A pty has no modem lines ("Inappropriate ioctl for device"); that is no reason to give up.
    if (line == SerialLine::Dtr)
        port_.setDataTerminalReady(on);
    else
        port_.setRequestToSend(on);
    port_.clearError();
}

void QtSerialDevice::WaitForInput(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    if (!lost_ && port_.bytesAvailable() > 0)
        return;
    if (!lost_) {
        const bool arrived = port_.waitForReadyRead(int(milliseconds));
        NoteError();
        if (arrived && !lost_)
            return;
    }
    // A wait that ended on an error must still take its time, or callers would spin.
    SleepRest(timer, milliseconds);
}

// The port as it lives on its thread: created, used and destroyed there only.
struct PortOnThread {
    std::unique_ptr<QtSerialDevice> device;
};

// How long a call into the driver may take beyond its own time before the port is given up: a
// driver that has not returned by then is stuck.
constexpr qint64 CallGraceMs = 2000;
// An open waited for without a wait of the caller's (tests, tools).
constexpr qint64 OpenWithoutWaitMs = 30000;

// A QtSerialDevice on a PortThread: every call runs on the port's thread and is waited for, each
// within its limit. A call given up leaves the device gone.
class ThreadedSerialDevice : public SerialDevice {
public:
    ThreadedSerialDevice(std::unique_ptr<PortThread> thread, std::shared_ptr<PortOnThread> port)
        : thread_(std::move(thread)), port_(std::move(port))
    {
    }
    ~ThreadedSerialDevice() override
    {
        // The port closes on its own thread; the last reference may be a job's there.
        thread_->Run([port = std::move(port_)]() mutable { port.reset(); }, CallGraceMs);
    }

    qint64 BytesWaiting() override
    {
        auto count = std::make_shared<qint64>(0);
        return Call([count](QtSerialDevice &d) { *count = d.BytesWaiting(); }, 0) ? *count : 0;
    }
    qint64 Read(char *buffer, qint64 count) override
    {
        if (count <= 0)
            return 0;
        auto data = std::make_shared<QByteArray>();
        const auto read = [data, count](QtSerialDevice &d) {
            data->resize(qsizetype(count));
            data->resize(qsizetype(qMax<qint64>(0, d.Read(data->data(), count))));
        };
        if (!Call(read, 0))
            return 0;
        std::memcpy(buffer, data->constData(), size_t(data->size()));
        return data->size();
    }
    qint64 Write(const char *buffer, qint64 count) override
    {
        if (count <= 0)
            return 0;
        const QByteArray data(buffer, qsizetype(count));
        auto written = std::make_shared<qint64>(0);
        const auto write = [data, written](QtSerialDevice &d) {
            *written = d.Write(data.constData(), data.size());
        };
        return Call(write, 10 + 100 * count) ? *written : 0;
    }
    void SetLine(SerialLine line, bool on) override
    {
        Call([line, on](QtSerialDevice &d) { d.SetLine(line, on); }, 0);
    }
    void WaitForInput(qint64 milliseconds) override
    {
        if (milliseconds <= 0)
            return;
        if (!Call([milliseconds](QtSerialDevice &d) { d.WaitForInput(milliseconds); }, milliseconds))
            QThread::msleep(quint64(milliseconds)); // a gone port's wait still takes its time
    }
    bool Gone() const override { return gone_; }

private:
    // Runs `use` on the port's thread within its own time plus the grace; false once the port is
    // given up (or was already).
    bool Call(const std::function<void(QtSerialDevice &)> &use, qint64 ownMs)
    {
        if (gone_)
            return false;
        auto gone = std::make_shared<bool>(true);
        const bool ran = thread_->Run(
            [port = port_, use, gone] {
                if (!port->device)
                    return;
                use(*port->device);
                *gone = port->device->Gone();
            },
            ownMs + CallGraceMs);
        gone_ = !ran || *gone;
        return ran;
    }

    std::unique_ptr<PortThread> thread_;
    std::shared_ptr<PortOnThread> port_;
    bool gone_ = false;
};

} // namespace

std::unique_ptr<SerialDevice>
QtSerialDeviceProvider::Open(const QString &deviceName, const SerialSettings &settings, const OpenWait &wait)
{
    auto thread = std::make_unique<PortThread>();
    auto port = std::make_shared<PortOnThread>();
    auto failure = std::make_shared<OpenFailure>(OpenFailure::Other);
    const auto open = [port, failure, deviceName, settings] {
        port->device = std::make_unique<QtSerialDevice>();
        *failure = port->device->Open(deviceName, settings);
        if (*failure != OpenFailure::None)
            port->device.reset();
    };
    if (!thread->Run(open, OpenWithoutWaitMs, wait)) {
        // The open goes on in the driver; its thread closes what it opens, whenever that is.
        lastFailure_ = OpenFailure::Stalled;
        return nullptr;
    }
    lastFailure_ = *failure;
    if (lastFailure_ != OpenFailure::None)
        return nullptr;
    return std::make_unique<ThreadedSerialDevice>(std::move(thread), std::move(port));
}

OpenFailure ClassifyOpenFailure(const OpenFailureFacts &facts)
{
    if (!facts.exists)
        return OpenFailure::NoDevice;
    if (!facts.characterDevice)
        return OpenFailure::NotSerial;
    if (facts.modeDenies)
        return OpenFailure::PermissionDenied;
    if (facts.lockRefused)
        return OpenFailure::Busy;
    switch (facts.qtError) {
    case QSerialPort::DeviceNotFoundError: // ENODEV too: the node is there, its USB device is not
        return OpenFailure::NoDevice;
    case QSerialPort::PermissionError: // the mode allows it, so this is EBUSY or Qt's lock file
        return OpenFailure::Busy;
    case QSerialPort::UnsupportedOperationError: // a character device that is no terminal
        return OpenFailure::NotSerial;
    default:
        // A cause Qt does not name, on a port the system does not list: nothing is there to open.
        return facts.listed ? OpenFailure::Other : OpenFailure::NoDevice;
    }
}
