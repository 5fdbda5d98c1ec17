/*
 * Answers port queries from the simulated boards, and opens serial devices through factories a
 * test registers by name. Without a matching board the vendor is Unknown and the serial number
 * empty.
 */
#include "tool_fixture.h"

QStringList ComPortNames::Candidates() const
{
    QStringList names;
    for (int n = 1; n <= 99; ++n)
        names.append(QStringLiteral("COM%1").arg(n));
    return names;
}

UsbVendor ComPortNames::Vendor(const QString &portName) const
{
    const SimulatedBoard *board = boards_ ? boards_->Find(portName) : nullptr;
    return board ? board->knobs.usbVendor : UsbVendor::Unknown;
}

QString ComPortNames::UsbSerialNumber(const QString &portName) const
{
    const SimulatedBoard *board = boards_ ? boards_->AnsweringTo(portName) : nullptr;
    return board ? board->knobs.usbSerialNumber : QString();
}

std::unique_ptr<SerialDevice> TableSerialProvider::Open(const QString &deviceName,
                                                        const SerialSettings &settings, const OpenWait &)
{
    auto it = factories_.find(deviceName);
    if (it == factories_.end()) {
        lastFailure_ = OpenFailure::NoDevice;
        return nullptr;
    }
    // The factory runs anew on each open. A null result is reported as Busy and is not added to
    // opened_.
    auto device = it->second(settings);
    if (device)
        opened_.append(deviceName);
    lastFailure_ = device ? OpenFailure::None : OpenFailure::Busy;
    return device;
}
