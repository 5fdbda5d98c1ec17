#include "link/qt_serial_device.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

#include "link/device_permission.h"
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
    Q_UNUSED(deviceName);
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

} // namespace

std::unique_ptr<SerialDevice> QtSerialDeviceProvider::Open(const QString &deviceName,
                                                           const SerialSettings &settings)
{
    auto device = std::make_unique<QtSerialDevice>();
    lastFailure_ = device->Open(deviceName, settings);
    if (lastFailure_ != OpenFailure::None)
        return nullptr;
    return device;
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
        return OpenFailure::Other;
    }
}
