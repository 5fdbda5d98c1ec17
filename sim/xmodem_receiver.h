#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <map>

// The receiving end of XMODEM as the MMBasic firmware runs it: 128-byte blocks, asked for with NAK
// (one-byte checksum) or "C" (CRC-16/XMODEM). Time comes in from the caller; replies go out as the
// bytes each call returns, so the board decides when they are seen.
class XmodemReceiver {
public:
    enum class Mode { Checksum, Crc };
    enum class Outcome { Running, Done, Failed };

    struct Faults {
        std::map<int, int> nakBlocks;    // block sequence number (1 = first block) -> NAKs before the ACK
        std::map<int, int> silentBlocks; // block sequence number -> times the block gets no answer at all
        int cancelAfterBlock = 0;        // > 0: CAN instead of the ACK of this block
    };

    // Protocol bytes on the wire.
    static constexpr char Soh = 0x01;   // starts a 128-byte block
    static constexpr char Eot = 0x04;   // the sender has no more blocks
    static constexpr char Ack = 0x06;   // block (or EOT) accepted
    static constexpr char Nak = 0x15;   // block rejected; before the first block: "send, with checksums"
    static constexpr char Can = 0x18;   // the transfer is given up
    static constexpr char AskCrc = 'C'; // before the first block: "send, with CRC-16"
    static constexpr int BlockSize = 128;

    // The firmware repeats its ask every 2 s until the first block comes.
    static constexpr qint64 AskIntervalMs = 2000;
    static constexpr int AskLimit = 30;
    // A block that stops arriving halfway is dropped and asked for again.
    static constexpr qint64 BlockTimeoutMs = 1000;
    // The firmware acknowledges the EOT only once the line has been quiet this long.
    static constexpr qint64 EotQuietMs = 1500;
    static constexpr int RetransmitLimit = 25;

    XmodemReceiver(Mode mode, const Faults &faults);

    QByteArray Start(qint64 now);           // the first ask
    QByteArray Take(char byte, qint64 now); // one byte from the sender
    QByteArray OnTime(qint64 now);          // timed work that is due
    qint64 NextDue() const;                 // when OnTime has something to do, -1 for never

    Outcome outcome() const { return outcome_; }
    QByteArray data() const { return data_; } // every byte of every accepted block, padding included
    QString failure() const { return failure_; }

    static quint16 Crc16(const char *data, int count);

private:
    QByteArray TakeBlock(qint64 now);
    QByteArray Reject(qint64 now, const QString &why);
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
    int expected_ = 1; // block number expected next (mod 256)
    int sequence_ = 0; // blocks accepted so far
    int errors_ = 0;
    std::map<int, int> nakLeft_;
    std::map<int, int> silentLeft_;
};
