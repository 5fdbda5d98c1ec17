#pragma once

#include <QtGlobal>

// The firmware's XMODEM takes 128 bytes of data in every block (a short last one filled), and
// writes every block whole to the file as it comes: a file cut short by a failed transfer holds the
// blocks the board acknowledged.
constexpr qint64 XmodemBlockSize = 128;
