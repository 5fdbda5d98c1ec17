#pragma once

#include <QString>
#include <functional>

constexpr qint64 XmodemBlockSize = 128; // bytes of data in every block; a short last one is filled

class BoardConsole;

// A transfer's progress: the bytes of it accepted so far; `blocksThrough` once every block is (the
// end of the transfer may still go unanswered).
using XmodemProgress = std::function<void(qint64 done, bool blocksThrough)>;

// The byte (0 to 255), -1 when none came within the time-out, -2 as soon as nothing waits while a
// stop is asked for.
qint64 ReadBoardByte(BoardConsole &console, qint64 timeoutMs);
qint64 Crc16Xmodem(const unsigned char *data, qint64 count);
// Types the receive command line on the console and sends `size` bytes to the receiver it starts.
bool XmodemSend(BoardConsole &console, const QString &commandLine, const char *data, qint64 size,
                const XmodemProgress &progress = XmodemProgress());
