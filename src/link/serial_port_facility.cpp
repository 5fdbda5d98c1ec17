/*
 * Gives the rest of the tool serial ports by handle number, with the devices and the last open
 * result of each handle kept in the context. Opening fills a slot, reads and writes go through it,
 * and closing empties it. A call on a bad number or an empty slot does no I/O and gives zero,
 * false or nothing.
 */
#include "link/serial_port_facility.h"

#include "foundation/tool_context.h"

#include <QByteArray>

SerialSettings BoardPortSettings()
{
    SerialSettings s;
    s.baud = 115200;
    s.inputQueue = 1024;
    s.outputQueue = 1024;
    return s;
}

SerialSettings ProbePortSettings()
{
    SerialSettings s;
    s.baud = 9600;
    s.inputQueue = 64;
    s.outputQueue = 64;
    return s;
}

static SerialDevice *Device(const ToolContext &ctx, int handle)
{
    // Valid handles run from 1 to SerialHandleSlots - 1; slot 0 is refused like a negative number.
    if (handle <= 0 || handle >= SerialHandleSlots)
        return nullptr;
    return ctx.handles[handle].get();
}

bool SerialOpen(ToolContext &ctx, int handle, const QString &devicePath, const SerialSettings &settings)
{
    if (handle <= 0 || handle >= SerialHandleSlots)
        return false;
    // The old device goes first: if it still held the same port, its lock would make the new open
    // fail as busy.
    ctx.handles[handle].reset();
    ctx.handles[handle] = ctx.serial.Open(devicePath, settings);
    // Copied at once, because the provider remembers only its latest open and the next one, on any
    // handle, overwrites it.
    ctx.openFailures[handle] = ctx.handles[handle] ? OpenFailure::None : ctx.serial.LastOpenFailure();
    return ctx.handles[handle] != nullptr;
}

OpenFailure SerialOpenFailure(const ToolContext &ctx, int handle)
{
    if (handle <= 0 || handle >= SerialHandleSlots)
        return OpenFailure::None;
    return ctx.openFailures[handle];
}

void SerialClose(ToolContext &ctx, int handle)
{
    if (handle <= 0 || handle >= SerialHandleSlots)
        return;
    // The recorded open failure stays; only the next open on this handle replaces it.
    ctx.handles[handle].reset();
}

bool SerialIsOpen(const ToolContext &ctx, int handle)
{
    return Device(ctx, handle) != nullptr;
}

qint64 SerialBytesWaiting(ToolContext &ctx, int handle)
{
    SerialDevice *device = Device(ctx, handle);
    return device ? device->BytesWaiting() : 0;
}

qint64 SerialRead(ToolContext &ctx, int handle, char *buffer, qint64 count)
{
    SerialDevice *device = Device(ctx, handle);
    if (!device || count <= 0)
        return 0;
    return device->Read(buffer, count);
}

qint64 SerialWrite(ToolContext &ctx, int handle, const char *buffer, qint64 count)
{
    SerialDevice *device = Device(ctx, handle);
    if (!device || count <= 0)
        return 0;
    return device->Write(buffer, count);
}

qint64 SerialWriteText(ToolContext &ctx, int handle, const QString &text)
{
    // ISO-8859-1 is the tool's 8-bit code page: one byte is one character, lossless both ways.
    // A character outside the BMP is one character in two UTF-16 units: it goes as one "?".
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // U+00E9 goes out as the byte 0xE9, U+20AC as "?". After a pair, c is still the high
        // surrogate, above 0xFF, so the pair gives one "?".
        bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    }
    return SerialWrite(ctx, handle, bytes.constData(), bytes.size());
}

void SerialSetLine(ToolContext &ctx, int handle, SerialLine line, bool on)
{
    if (SerialDevice *device = Device(ctx, handle))
        device->SetLine(line, on);
}

void SerialWaitForInput(ToolContext &ctx, int handle, qint64 milliseconds)
{
    if (milliseconds <= 0)
        return;
    // Without a device the time is still spent, so a caller that polls in a loop does not spin.
    if (SerialDevice *device = Device(ctx, handle))
        device->WaitForInput(milliseconds);
    else
        ctx.clock.Sleep(milliseconds);
}

void SerialCloseAll(ToolContext &ctx)
{
    for (auto &handle : ctx.handles)
        handle.reset();
}
