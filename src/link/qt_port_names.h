#pragma once

#include "seams/port_names.h"

#include <QStringList>

// What every platform learns from Qt SerialPort (QSerialPortInfo): the serial devices the system
// reports, and the USB descriptor of the device behind a port. Each platform's port names derive
// from it and add only what differs there: which names are offered, how a name opens, letter case
// and the advice on permissions.
class QtPortNames : public PortNames {
public:
    // By its name (COM3) or its path (/dev/ttyACM0).
    UsbVendor Vendor(const QString &portName) const override;
    QString UsbSerialNumber(const QString &portName) const override;

protected:
    // The serial devices the system reports, by path, in the system's order. Linux and macOS have
    // no fixed port names; these are the ones that exist.
    static QStringList SystemSerialPorts();
};
