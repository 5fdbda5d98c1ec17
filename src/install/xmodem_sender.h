#pragma once

#include "firmware/xmodem_block.h"

#include <QString>
#include <functional>
#include <optional>

class Clock;
class StopToken;

constexpr int XmodemBlockTries = 10; // writes of one block before the transfer gives up on it
constexpr int XmodemEotTries = 10;   // EOTs written before the end counts as unanswered

// The link a transfer runs over, a byte at a time. readByte waits up to `ms` for the next byte and
// gives nothing when none came (it keeps the front end alive meanwhile; stops are the sender's to
// check); write gives the count written. `clock` is the one the waits are counted on.
struct ByteLink {
    std::function<std::optional<unsigned char>(qint64 ms)> readByte;
    std::function<qint64(const char *bytes, qint64 count)> write;
    const Clock &clock;
};

// What the line did just before the receiver was started: quiet (its command line brought no
// echo), or the board was just heard. After an echo, a request byte counts only once it stands on
// its own, so a late letter of the echo cannot pass for one.
enum class LineBefore { Quiet, Heard };

enum class XmodemEnd {
    Sent,          // every block and the EOT acknowledged
    NotStarted,    // the receiver never asked for data (startText: what the board printed instead)
    BlockRefused,  // one block not accepted after XmodemBlockTries (refusedBlock of blocks)
    Cancelled,     // the receiver gave up (two CANs in a row)
    Stopped,       // the user asked to stop
    EotUnanswered, // every block acknowledged, the EOT not after XmodemEotTries
};

struct XmodemResult {
    XmodemEnd end = XmodemEnd::NotStarted;
    QString startText;       // NotStarted: the board's printable text, as it came
    qint64 refusedBlock = 0; // BlockRefused: the block's number, from 1
    qint64 blocks = 0;       // the transfer's count of blocks
};

// A transfer's progress: the bytes of it accepted so far; `blocksThrough` once every block is (the
// end of the transfer may still go unanswered).
using XmodemProgress = std::function<void(qint64 done, bool blocksThrough)>;

qint64 Crc16Xmodem(const unsigned char *data, qint64 count);

// Sends `size` bytes to an XMODEM receiver already started on the link's other end: waits for it to
// ask (NAK for checksums, "C" for CRC-16), sends the blocks and the EOT. A receiver it gives up on,
// or that a stop leaves running, is cancelled and read until quiet, so the board is back at its
// prompt. `stop`: a stop request ends the transfer before its next block; once every block is
// through only a stop now (Ctrl-C) ends the wait for the EOT's answer.
XmodemResult XmodemSend(const ByteLink &link, LineBefore lineBefore, const char *data, qint64 size,
                        const XmodemProgress &progress, const StopToken &stop);

// What ends a receiver still running: CANs, which it takes between blocks (it ignores Ctrl-C).
QByteArray XmodemCancelSequence();
