#pragma once

#include "install/xmodem_sender.h"
#include "virtual_clock.h"

#include <QByteArray>
#include <QList>
#include <map>
#include <optional>

// An XMODEM receiver that answers each write from a script, for answers the firmware never gives: a
// late "C" among the ACKs, a NAK to the first EOT, a NAK that crosses a block on the wire. It is the
// sender's byte link itself, on the test's clock: a read that finds nothing waiting advances the
// clock to the next answer due, or by the whole wait. Every write is recorded.
class ScriptedReceiver {
public:
    // Bytes that become readable this long after the write they answer.
    struct Later {
        qint64 afterMs = 0;
        QByteArray bytes;
    };
    using Answer = QList<Later>;

    // The first answer is what the receiver says as it starts, before any write (its request for
    // data); each other answers one write, in order. Each answer readable at once.
    ScriptedReceiver(VirtualClock &clock, const QList<QByteArray> &answers, QList<QByteArray> &writes);
    ScriptedReceiver(VirtualClock &clock, QList<Answer> answers, QList<QByteArray> &writes);

    std::optional<unsigned char> ReadByte(qint64 ms);
    qint64 Write(const char *bytes, qint64 count);
    // The two callables, for XmodemSend.
    ByteLink Link();

private:
    void Schedule(const Answer &answer);
    void Deliver(); // what is due by now becomes readable

    VirtualClock &clock_;
    QList<Answer> answers_;
    QList<QByteArray> &writes_;
    std::multimap<qint64, QByteArray> scheduled_; // by the time it becomes readable
    QByteArray pending_;
};
