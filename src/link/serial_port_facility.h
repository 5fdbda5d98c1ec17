#pragma once

#include "seams/serial_device.h"

#include <QString>

struct ToolContext;

// The board's console: 115200 8N1, no flow control, 1024-byte queues.
SerialSettings BoardPortSettings();
// Only tests whether a port can be opened: 9600 8N1, 64-byte queues.
SerialSettings ProbePortSettings();

// The handle table over the serial device seam. Every operation on a handle that is not open does
// nothing and returns 0.
bool SerialOpen(ToolContext &ctx, int handle, const QString &devicePath, const SerialSettings &settings);
// Why the handle's last SerialOpen failed; None when it succeeded.
OpenFailure SerialOpenFailure(const ToolContext &ctx, int handle);
void SerialClose(ToolContext &ctx, int handle);
bool SerialIsOpen(const ToolContext &ctx, int handle);
qint64 SerialBytesWaiting(ToolContext &ctx, int handle);
qint64 SerialRead(ToolContext &ctx, int handle, char *buffer, qint64 count);
qint64 SerialWrite(ToolContext &ctx, int handle, const char *buffer, qint64 count);
// Sent through ISO-8859-1; a character without an 8-bit form goes as "?". No terminator is added.
qint64 SerialWriteText(ToolContext &ctx, int handle, const QString &text);
void SerialSetLine(ToolContext &ctx, int handle, SerialLine line, bool on);
// A pause that ends early when input is waiting on the handle (a plain pause when it is closed).
void SerialWaitForInput(ToolContext &ctx, int handle, qint64 milliseconds);
void SerialCloseAll(ToolContext &ctx);
