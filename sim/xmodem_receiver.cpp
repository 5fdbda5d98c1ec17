/*
 * Plays the receiver as a state machine without a clock of its own: Take is given the bytes, and
 * OnTime serves four due times, each -1 when off. Bytes gather in block_ until it is full, then
 * TakeBlock checks it and chooses the reply. The first SOH ends the asking for good; an EOT or a
 * pair of CANs starts a quiet wait that OnTime ends with the last ACK. Start must come first,
 * since it sets the first ask. Once the outcome is no longer Running, Take and OnTime return
 * nothing.
 */
#include "sim/xmodem_receiver.h"

XmodemReceiver::XmodemReceiver(Mode mode, const Faults &faults)
    : mode_(mode), faults_(faults), nakLeft_(faults.nakBlocks), silentLeft_(faults.silentBlocks)
{
}

quint16 XmodemReceiver::Crc16(const char *data, int count)
{
    quint16 crc = 0;
    for (int i = 0; i < count; ++i) {
        crc ^= quint16(quint8(data[i])) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QByteArray XmodemReceiver::Start(qint64 now)
{
    nextAsk_ = now + faults_.quietMs;
    return {};
}

qint64 XmodemReceiver::NextDue() const
{
    if (outcome_ != Outcome::Running)
        return -1;
    qint64 due = -1;
    for (qint64 t : {nextAsk_, blockDeadline_, eotAckAt_, cancelAckAt_}) {
        if (t >= 0 && (due < 0 || t < due))
            due = t;
    }
    return due;
}

QByteArray XmodemReceiver::Take(char byte, qint64 now)
{
    if (outcome_ != Outcome::Running)
        return {};
    // While the firmware flushes its input, every byte is dropped and starts the quiet time anew.
    if (eotAckAt_ >= 0) {
        eotAckAt_ = now + faults_.quietMs;
        return {};
    }
    if (cancelAckAt_ >= 0) {
        cancelAckAt_ = now + faults_.quietMs;
        return {};
    }
    // A byte before the first ask pushes that ask back: with 1500 ms of quiet, one at 1000 moves
    // it to 2500.
    if (asks_ == 0 && !started_) {
        nextAsk_ = now + faults_.quietMs;
        return {};
    }
    if (block_.isEmpty())
        return TakeBetweenBlocks(byte, now);
    block_.append(byte);
    blockDeadline_ = now + BlockTimeoutMs;
    // SOH, number and complement, 128 data bytes, then the check: 133 bytes with a CRC, 132 with a
    // checksum.
    const int length = 3 + BlockSize + (mode_ == Mode::Crc ? 2 : 1);
    if (block_.size() < length)
        return {};
    return TakeBlock(now);
}

QByteArray XmodemReceiver::TakeBetweenBlocks(char byte, qint64 now)
{
    const bool secondCan = byte == Can && lastCanAt_ >= 0 && now - lastCanAt_ <= CanPairMs;
    // A CAN that completes a pair is not kept as the first of another; one that comes too late
    // becomes a new first, and any other byte forgets the first.
    lastCanAt_ = byte == Can && !secondCan ? now : -1;
    if (byte == Soh) {
        block_.append(byte);
        started_ = true;
        nextAsk_ = -1;
        blockDeadline_ = now + BlockTimeoutMs;
    } else if (byte == Eot) {
        nextAsk_ = -1;
        eotAckAt_ = now + faults_.quietMs;
    } else if (secondCan) {
        nextAsk_ = -1;
        cancelAckAt_ = now + faults_.quietMs;
    }
    return {}; // anything else between blocks is line noise
}

QByteArray XmodemReceiver::TakeBlock(qint64)
{
    const QByteArray block = block_;
    block_.clear();
    blockDeadline_ = -1;
    const QByteArray nak(1, Nak);
    const int number = quint8(block[1]);
    const int complement = quint8(block[2]);
    if (number + complement != 255)
        return nak;
    const char *payload = block.constData() + 3;
    if (mode_ == Mode::Crc) {
        const quint16 crc = Crc16(payload, BlockSize);
        if (quint8(block[3 + BlockSize]) != (crc >> 8) || quint8(block[4 + BlockSize]) != (crc & 0xFF))
            return nak;
    } else {
        quint8 sum = 0;
        for (int i = 0; i < BlockSize; ++i)
            sum = quint8(sum + quint8(payload[i]));
        if (quint8(block[3 + BlockSize]) != sum)
            return nak;
    }
    // The sender missed our ACK and sent the last block again: acknowledge it, keep one copy.
    if (sequence_ > 0 && number == ((expected_ + 255) & 0xFF)) {
        if (++repeats_ >= RepeatLimit)
            return Fail("Too many errors");
        return QByteArray(1, Ack);
    }
    if (number != expected_)
        return nak; // neither the next block nor a repeat: the firmware asks again

    const int sequence = sequence_ + 1;
    // Faults are spent in this order: silence, NAKs, then refuseBlock. None of them stores the
    // block or moves expected_, so the same block sent again is still the new one.
    if (silentLeft_[sequence] > 0) {
        --silentLeft_[sequence];
        return {};
    }
    if (nakLeft_[sequence] > 0) {
        --nakLeft_[sequence];
        return nak;
    }
    if (faults_.refuseBlock && faults_.refuseBlock(sequence))
        return nak;
    data_.append(payload, BlockSize);
    sequence_ = sequence;
    expected_ = (expected_ + 1) & 0xFF;
    repeats_ = 0;
    // The block is already stored by now, so data() includes it although the sender sees CANs.
    if (faults_.cancelAfterBlock == sequence_) {
        outcome_ = Outcome::Failed;
        failure_ = "XMODEM cancelled";
        return QByteArray(2, Can);
    }
    return QByteArray(1, Ack);
}

QByteArray XmodemReceiver::Fail(const QString &why)
{
    outcome_ = Outcome::Failed;
    failure_ = why;
    return QByteArray(3, Can);
}

QByteArray XmodemReceiver::OnTime(qint64 now)
{
    if (outcome_ != Outcome::Running)
        return {};
    if (eotAckAt_ >= 0 && eotAckAt_ <= now) {
        eotAckAt_ = -1;
        outcome_ = Outcome::Done;
        return QByteArray(1, Ack);
    }
    if (cancelAckAt_ >= 0 && cancelAckAt_ <= now) {
        cancelAckAt_ = -1;
        outcome_ = Outcome::Failed;
        failure_ = "Cancelled by remote";
        return QByteArray(1, Ack);
    }
    if (blockDeadline_ >= 0 && blockDeadline_ <= now) {
        block_.clear();
        blockDeadline_ = -1;
        return QByteArray(1, Nak);
    }
    if (nextAsk_ >= 0 && nextAsk_ <= now) {
        // The limit shows one interval after the last ask: started at 0 with 1500 ms of quiet and
        // served on time, the asks run from 1500 to 63500 and the failure comes at 65500.
        if (asks_ == AskLimit)
            return Fail("Remote did not respond");
        ++asks_;
        nextAsk_ = now + AskIntervalMs;
        return QByteArray(1, mode_ == Mode::Crc ? AskCrc : Nak);
    }
    return {};
}
