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
    asks_ = 1;
    nextAsk_ = now + AskIntervalMs;
    return QByteArray(1, mode_ == Mode::Crc ? AskCrc : Nak);
}

qint64 XmodemReceiver::NextDue() const
{
    if (outcome_ != Outcome::Running)
        return -1;
    qint64 due = -1;
    for (qint64 t : {nextAsk_, blockDeadline_, eotAckAt_}) {
        if (t >= 0 && (due < 0 || t < due))
            due = t;
    }
    return due;
}

QByteArray XmodemReceiver::Take(char byte, qint64 now)
{
    if (outcome_ != Outcome::Running)
        return {};
    // After an EOT the firmware waits for a quiet line; anything more (a repeated EOT) starts the wait anew.
    if (eotAckAt_ >= 0) {
        eotAckAt_ = now + EotQuietMs;
        return {};
    }
    if (block_.isEmpty()) {
        if (byte == Soh) {
            block_.append(byte);
            started_ = true;
            nextAsk_ = -1;
            blockDeadline_ = now + BlockTimeoutMs;
        } else if (byte == Eot) {
            nextAsk_ = -1;
            eotAckAt_ = now + EotQuietMs;
        } else if (byte == Can) {
            outcome_ = Outcome::Failed;
            failure_ = "XMODEM cancelled by the sender";
        }
        return {}; // anything else between blocks is line noise
    }
    block_.append(byte);
    blockDeadline_ = now + BlockTimeoutMs;
    const int length = 3 + BlockSize + (mode_ == Mode::Crc ? 2 : 1);
    if (block_.size() < length)
        return {};
    return TakeBlock(now);
}

QByteArray XmodemReceiver::TakeBlock(qint64 now)
{
    const QByteArray block = block_;
    block_.clear();
    blockDeadline_ = -1;
    const int number = quint8(block[1]);
    const int complement = quint8(block[2]);
    if (number + complement != 255)
        return Reject(now, "bad block number");
    const char *payload = block.constData() + 3;
    if (mode_ == Mode::Crc) {
        const quint16 crc = Crc16(payload, BlockSize);
        if (quint8(block[3 + BlockSize]) != (crc >> 8) || quint8(block[4 + BlockSize]) != (crc & 0xFF))
            return Reject(now, "bad CRC");
    } else {
        quint8 sum = 0;
        for (int i = 0; i < BlockSize; ++i)
            sum = quint8(sum + quint8(payload[i]));
        if (quint8(block[3 + BlockSize]) != sum)
            return Reject(now, "bad checksum");
    }
    // The sender missed our ACK and sent the last block again: acknowledge it, keep one copy.
    if (sequence_ > 0 && number == ((expected_ + 255) & 0xFF))
        return QByteArray(1, Ack);
    if (number != expected_)
        return Fail("XMODEM block out of sequence");

    const int sequence = sequence_ + 1;
    if (silentLeft_[sequence] > 0) {
        --silentLeft_[sequence];
        return {};
    }
    if (nakLeft_[sequence] > 0) {
        --nakLeft_[sequence];
        return Reject(now, "block refused on purpose");
    }
    data_.append(payload, BlockSize);
    sequence_ = sequence;
    expected_ = (expected_ + 1) & 0xFF;
    errors_ = 0;
    if (faults_.cancelAfterBlock == sequence_) {
        outcome_ = Outcome::Failed;
        failure_ = "XMODEM cancelled";
        return QByteArray(2, Can);
    }
    return QByteArray(1, Ack);
}

QByteArray XmodemReceiver::Reject(qint64, const QString &why)
{
    if (++errors_ > RetransmitLimit)
        return Fail("XMODEM too many errors (" + why + ")");
    return QByteArray(1, Nak);
}

QByteArray XmodemReceiver::Fail(const QString &why)
{
    outcome_ = Outcome::Failed;
    failure_ = why;
    return QByteArray(2, Can);
}

QByteArray XmodemReceiver::OnTime(qint64 now)
{
    QByteArray out;
    if (outcome_ != Outcome::Running)
        return out;
    if (eotAckAt_ >= 0 && eotAckAt_ <= now) {
        eotAckAt_ = -1;
        outcome_ = Outcome::Done;
        return QByteArray(1, Ack);
    }
    if (blockDeadline_ >= 0 && blockDeadline_ <= now) {
        block_.clear();
        blockDeadline_ = -1;
        out += Reject(now, "block timed out");
    }
    if (outcome_ == Outcome::Running && nextAsk_ >= 0 && nextAsk_ <= now) {
        if (++asks_ > AskLimit)
            return out + Fail("XMODEM timeout: no sender");
        nextAsk_ = now + AskIntervalMs;
        out.append(mode_ == Mode::Crc ? AskCrc : Nak);
    }
    return out;
}
