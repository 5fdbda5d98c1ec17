#pragma once

#include "seams/port_names.h"

#include <QStringList>

// The serial devices the system reports (QSerialPortInfo), by path, in natural order, at most 99.
// Linux and macOS have no fixed port names; these are the ones that exist.
QStringList SystemSerialPorts();

// macOS makes two device files for every serial port: /dev/tty.* waits for the modem's carrier
// before an open returns, /dev/cu.* (call-up) opens at once. Only the call-up devices are kept,
// so one board is one port. Pure, for the tests; the order stays as given.
QStringList KeepCallUpDevices(const QStringList &paths);

// The list shown: natural order, duplicates removed, at most 99.
QStringList PortCandidatesFrom(QStringList paths);
// The vendor of the USB device behind a port, by its name (COM3) or its path (/dev/ttyACM0).
UsbVendor SystemPortVendor(const QString &portName);
// The serial number of the USB device behind a port; empty when the system does not say.
QString SystemPortSerialNumber(const QString &portName);
