#pragma once

#include "seams/serial_device.h"

#include <QByteArray>
#include <QString>

// The board's console (8N1, no flow control, as every open).
SerialSettings BoardPortSettings();
// Only tests whether a port can be opened: nothing is sent or read.
SerialSettings ProbePortSettings();
// Text as the console takes it: ISO-8859-1, a character without an 8-bit form as "?". No
// terminator is added.
QByteArray ConsoleBytes(const QString &text);
