#pragma once

#include "seams/port_names.h"

#include <QStringList>

// The serial devices the system reports (QSerialPortInfo), by path, in natural order, at most 99.
// Linux and macOS have no fixed port names; these are the ones that exist.
QStringList SystemSerialPorts();

// The vendor of the USB device behind a port, by its name (COM3) or its path (/dev/ttyACM0).
UsbVendor SystemPortVendor(const QString &portName);
