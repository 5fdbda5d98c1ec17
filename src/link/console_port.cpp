#include "link/console_port.h"

#include "foundation/event_pump.h"
#include "link/open_failure_text.h"
#include "link/open_wait.h"
#include "link/port_settings.h"

ConsolePort::ConsolePort(ToolContext &tool, OperationLog &log) : tool_(tool), log_(log) {}

ConsolePort::~ConsolePort() = default;

bool ConsolePort::OpenAndRaiseLines(const QString &portName)
{
    device_.reset();
    device_ =
        tool_.serial.Open(tool_.portNames.DevicePath(portName), BoardPortSettings(), WaitForOpen(tool_));
    lastFailure_ = device_ ? OpenFailure::None : tool_.serial.LastOpenFailure();
    if (!device_)
        return false;
    textState_ = ConsoleTextState();
    bytesSinceOpen_ = 0;
    device_->SetLine(SerialLine::Dtr, true);
    device_->SetLine(SerialLine::Rts, true);
    WaitPumping(tool_, SettleMs);
    return true;
}

bool ConsolePort::Open(const QString &portName, int seconds)
{
    portName_ = portName;
    usbSerial_.clear();
    if (!OpenByName(tool_.clock.Now() + qint64(seconds) * 1000, [this] { return tool_.stop.Now(); }))
        return false;
    usbSerial_ = tool_.portNames.UsbSerialNumber(portName);
    return true;
}

void ConsolePort::Close()
{
    device_.reset();
}

QString ConsolePort::OpenAdvice(const QString &portName) const
{
    return OpenFailureAdvice(tool_.portNames, portName, lastFailure_);
}

QString ConsolePort::OpenFix(const QString &portName) const
{
    return OpenFailureFix(tool_.portNames, portName, lastFailure_);
}

// The ports whose USB device has the board's serial number, its old name first when it is one of
// them. The old name is asked too when the listing does not hold it (a name typed by hand).
QStringList ConsolePort::PortsWithSerialNumber() const
{
    const PortNames &names = tool_.portNames;
    const Qt::CaseSensitivity cs = names.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList candidates = names.Candidates();
    candidates.removeIf([&](const QString &name) { return name.compare(portName_, cs) == 0; });
    candidates.prepend(portName_);
    QStringList carriers;
    for (const QString &name : candidates) {
        if (names.UsbSerialNumber(name) == usbSerial_)
            carriers.append(name);
    }
    return carriers;
}

// The board's port is opened again only under a name whose USB serial number is the board's: the
// old name may belong to another board by now (Linux hands out ttyACM names in plug order). Two
// boards with one serial number (clones, or firmware that gives every board the same one): the
// number no longer says which board restarted, and a command to the wrong one could erase it.
bool ConsolePort::OpenBySerialNumber(qint64 deadline, const std::function<bool()> &stopped)
{
    bool toldShared = false;
    for (;;) {
        if (stopped())
            return false;
        const QStringList carriers = PortsWithSerialNumber();
        if (carriers.size() > 1 && !toldShared) {
            const QString ports = carriers.mid(0, carriers.size() - 1).join(QStringLiteral(", ")) +
                                  QStringLiteral(" and ") + carriers.last();
            log_.Line(
                ports + QStringLiteral(" carry the same USB serial number as this Pico (") + usbSerial_ +
                QStringLiteral("), so it is not known which one it is: neither is used. Unplug the other "
                               "board."));
            toldShared = true;
        }
        if (carriers.size() == 1 && OpenAndRaiseLines(carriers.first())) {
            // The name was looked up before it opened: it must still be the board's.
            if (tool_.portNames.UsbSerialNumber(carriers.first()) == usbSerial_) {
                if (carriers.first() != portName_) {
                    portName_ = carriers.first();
                    log_.Line(QStringLiteral("The Pico came back as ") + portName_ + QStringLiteral("."));
                }
                return true;
            }
            Close();
        }
        WaitPumping(tool_, OpenRetryPauseMs);
        if (tool_.clock.Now() > deadline)
            return false;
    }
}

bool ConsolePort::OpenByName(qint64 deadline, const std::function<bool()> &stopped)
{
    for (;;) {
        if (stopped())
            return false;
        if (OpenAndRaiseLines(portName_))
            return true;
        // A driver that did not finish one open in its time will not finish the next one sooner.
        if (lastFailure_ == OpenFailure::Stalled)
            return false;
        WaitPumping(tool_, OpenRetryPauseMs);
        if (tool_.clock.Now() > deadline)
            return false;
    }
}

bool ConsolePort::Reopen(int seconds, const std::function<bool()> &stopped)
{
    const qint64 deadline = tool_.clock.Now() + qint64(seconds) * 1000;
    return usbSerial_.isEmpty() ? OpenByName(deadline, stopped) : OpenBySerialNumber(deadline, stopped);
}

qint64 ConsolePort::BytesWaiting()
{
    return device_ ? device_->BytesWaiting() : 0;
}

qint64 ConsolePort::Read(char *buffer, qint64 count)
{
    return device_ && count > 0 ? device_->Read(buffer, count) : 0;
}

qint64 ConsolePort::Write(const char *buffer, qint64 count)
{
    return device_ && count > 0 ? device_->Write(buffer, count) : 0;
}

qint64 ConsolePort::WriteText(const QString &text)
{
    const QByteArray bytes = ConsoleBytes(text);
    return Write(bytes.constData(), bytes.size());
}

void ConsolePort::WaitForInput(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (device_)
        device_->WaitForInput(milliseconds);
    else
        tool_.clock.Sleep(milliseconds);
}

qint64 ConsolePort::ReadText(QString &text, qint64 count)
{
    constexpr qint64 ReceiveBufferSize = 1024;
    char buffer[ReceiveBufferSize];
    const qint64 got = Read(buffer, qMin(count, ReceiveBufferSize));
    if (got <= 0)
        return got;
    bytesSinceOpen_ += got;
    AppendConsoleBytes(text, buffer, got, textState_);
    return got;
}
