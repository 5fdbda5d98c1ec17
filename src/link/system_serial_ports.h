#pragma once

#include <QStringList>

// The serial devices the system reports (QSerialPortInfo), by path, in natural order, at most 99.
// Linux and macOS have no fixed port names; these are the ones that exist.
QStringList SystemSerialPorts();
