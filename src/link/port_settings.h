#pragma once

#include "seams/serial_device.h"

#include <QByteArray>
#include <QString>

// The board's console: 115200 8N1, no flow control, a 1024-byte input queue.
SerialSettings BoardPortSettings();
// Only tests whether a port can be opened: 9600 8N1, a 64-byte input queue.
SerialSettings ProbePortSettings();
// Text as the console takes it: ISO-8859-1, a character without an 8-bit form as "?". No
// terminator is added.
QByteArray ConsoleBytes(const QString &text);
