#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <map>

// The receiving end of XMODEM as the MMBasic firmware runs it: 128-byte blocks with a one-byte
// checksum, asked for with NAK once the line has been quiet for 1.5 s and again every 2 s, given up
// after 32 asks; once blocks flow it never gives up by itself: a bad block is NAKed as often as it
// comes, and only 25 repeats of a block already accepted end the transfer. Two CANs between blocks
// cancel it (acknowledged once the line is quiet). Bytes that are not part of a block (Ctrl-C
// among them: the firmware turns the break key off while it receives) are dropped. The CRC-16 mode
// ("C" instead of NAK) is kept for the tests of a sender's CRC side; the firmware never asks for it.
// Time comes in from the caller; replies go out as the bytes each call returns, so the board
// decides when they are seen.
class XmodemReceiver {
public:
    enum class Mode { Checksum, Crc };
    enum class Outcome { Running, Done, Failed };

    struct Faults {
        std::map<int, int> nakBlocks;    // block sequence number (1 = first block) -> NAKs before the ACK
        std::map<int, int> silentBlocks; // block sequence number -> times the block gets no answer at all
        int cancelAfterBlock = 0;        // > 0: CAN instead of the ACK of this block
        // Asked for each good block (sequence number) before it is stored: true NAKs it.
        std::function<bool(int sequence)> refuseBlock;
        // The quiet the receiver waits for (see QuietMs); the firmware in an emulator, at about a
        // quarter of a real board's speed, waits about 6 s.
        qint64 quietMs = 1500;
    };

    // Protocol bytes on the wire.
    static constexpr char Soh = 0x01;   // starts a 128-byte block
    static constexpr char Eot = 0x04;   // the sender has no more blocks
    static constexpr char Ack = 0x06;   // block (or EOT) accepted
    static constexpr char Nak = 0x15;   // block rejected; before the first block: "send, with checksums"
    static constexpr char Can = 0x18;   // the transfer is given up
    static constexpr char AskCrc = 'C'; // before the first block: "send, with CRC-16"
    static constexpr int BlockSize = 128;

    // The firmware flushes its input (waits for 1.5 s of quiet) before its first ask, before it
    // acknowledges an EOT and before it acknowledges a cancel.
    static constexpr qint64 QuietMs = 1500;
    // It repeats its ask every 2 s until the first block comes, at most 32 times in all.
    static constexpr qint64 AskIntervalMs = 2000;
    static constexpr int AskLimit = 32;
    // A block that stops arriving halfway is dropped and asked for again.
    static constexpr qint64 BlockTimeoutMs = 1000;
    // The second CAN of a cancel must follow the first within this time.
    static constexpr qint64 CanPairMs = 1000;
    static constexpr int RepeatLimit = 25; // repeats of a block already accepted that end the transfer

    XmodemReceiver(Mode mode, const Faults &faults);

    QByteArray Start(qint64 now);           // the receiver starts; its first ask comes after a quiet line
    QByteArray Take(char byte, qint64 now); // one byte from the sender
    QByteArray OnTime(qint64 now);          // timed work that is due
    qint64 NextDue() const;                 // when OnTime has something to do, -1 for never

    Outcome outcome() const { return outcome_; }
    QByteArray data() const { return data_; } // every byte of every accepted block, padding included
    QString failure() const { return failure_; }

    static quint16 Crc16(const char *data, int count);

private:
    QByteArray TakeBlock(qint64 now);
    QByteArray TakeBetweenBlocks(char byte, qint64 now);
    QByteArray Fail(const QString &why);

    Mode mode_;
    Faults faults_;
    Outcome outcome_ = Outcome::Running;
    QByteArray data_;
    QString failure_;
    QByteArray block_;     // the block being received, SOH included
    bool started_ = false; // a first block has begun
    int asks_ = 0;
    qint64 nextAsk_ = -1;
    qint64 blockDeadline_ = -1;
    qint64 eotAckAt_ = -1;
    qint64 cancelAckAt_ = -1; // a cancel is acknowledged once the line is quiet
    qint64 lastCanAt_ = -1;   // the first CAN of a possible pair
    int expected_ = 1;        // block number expected next (mod 256)
    int sequence_ = 0;        // blocks accepted so far
    int repeats_ = 0;         // repeats of the last accepted block
    std::map<int, int> nakLeft_;
    std::map<int, int> silentLeft_;
};
