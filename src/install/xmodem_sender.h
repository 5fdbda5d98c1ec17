#pragma once

#include <QString>

constexpr qint64 XmodemBlockSize = 128; // bytes of data in every block; a short last one is filled

struct ToolContext;

// The byte (0 to 255), -1 when none came within the time-out, -2 when the window is closing.
qint64 ReadBoardByte(ToolContext &ctx, qint64 timeoutMs);
qint64 Crc16Xmodem(const unsigned char *data, qint64 count);
bool XmodemSend(ToolContext &ctx, const QString &commandLine, const char *data, qint64 size);
