#pragma once

#include "install/xmodem_sender.h"

#include <QString>

class BoardConsole;

// The board's console as a transfer's byte link: a read waits for input while it keeps the front
// end alive (which is where a stop request is taken in).
ByteLink ConsoleByteLink(BoardConsole &console);

// One transfer of the install over the board's console: types the receive command line (input
// still coming in dropped before it, its echo after it), sends `size` bytes to the receiver it
// starts, and logs why the transfer failed, when it did.
XmodemResult SendOverConsole(BoardConsole &console, const QString &receiveCommand, const char *data,
                             qint64 size, const XmodemProgress &progress = XmodemProgress());
