/*
 * Lists the system's serial ports and looks up the USB device behind one. The listing and both
 * lookups enumerate the ports afresh on each call and keep no state, while the two filters work
 * only on the paths passed in.
 */
#include "link/system_serial_ports.h"

#include "link/platform_port_names.h"
#include "link/port_name_order.h"

#include <QSerialPortInfo>

QStringList SystemSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names.append(info.systemLocation());
    return names;
}

QStringList KeepCallUpDevices(const QStringList &paths)
{
    QStringList kept;
    for (const QString &path : paths) {
        if (!path.startsWith(QLatin1String("/dev/tty.")))
            kept.append(path);
    }
    return kept;
}

QStringList PortCandidatesFrom(QStringList paths)
{
    paths.removeDuplicates();
    paths = SortPortNamesNaturally(paths);
    // Cut last, so duplicates take up no places and the 99 kept are the first in natural order.
    return paths.mid(0, MaxPortCandidates);
}

UsbVendor SystemPortVendor(const QString &portName)
{
    constexpr quint16 RaspberryPiVendorId = 0x2E8A; // the USB vendor id of Raspberry Pi boards
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (info.portName() != portName && info.systemLocation() != portName)
            continue;
        // Without this check a port with no USB descriptor would give vendor 0 and count as Other.
        if (!info.hasVendorIdentifier())
            return UsbVendor::Unknown;
        return info.vendorIdentifier() == RaspberryPiVendorId ? UsbVendor::RaspberryPi : UsbVendor::Other;
    }
    return UsbVendor::Unknown;
}

QString SystemPortSerialNumber(const QString &portName)
{
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (info.portName() == portName || info.systemLocation() == portName)
            return info.serialNumber();
    }
    return QString();
}
