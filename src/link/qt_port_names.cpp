/*
 * Looks up ports in the list Qt reports at the moment of the call. Nothing is cached, so a board
 * plugged in or removed between two calls is seen, and two answers about one port may come from
 * different states.
 */
#include "link/qt_port_names.h"

#include <QSerialPortInfo>
#include <optional>

namespace {

std::optional<QSerialPortInfo> FindSystemPort(const QString &portName)
{
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        // Exact match, letter case included: ttyACM0 and /dev/ttyACM0 both find the same port.
        if (info.portName() == portName || info.systemLocation() == portName)
            return info;
    }
    return std::nullopt;
}

} // namespace

QStringList QtPortNames::SystemSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names.append(info.systemLocation());
    return names;
}

UsbVendor QtPortNames::Vendor(const QString &portName) const
{
    constexpr quint16 RaspberryPiVendorId = 0x2E8A; // the USB vendor id of Raspberry Pi boards
    const std::optional<QSerialPortInfo> info = FindSystemPort(portName);
    // Unknown covers a port that is not listed as well as one without a USB vendor id.
    if (!info || !info->hasVendorIdentifier())
        return UsbVendor::Unknown;
    return info->vendorIdentifier() == RaspberryPiVendorId ? UsbVendor::RaspberryPi : UsbVendor::Other;
}

QString QtPortNames::UsbSerialNumber(const QString &portName) const
{
    const std::optional<QSerialPortInfo> info = FindSystemPort(portName);
    return info ? info->serialNumber() : QString();
}
