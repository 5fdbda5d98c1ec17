#pragma once

#include "seams/serial_device.h"
#include "virtual_clock.h"

#include <QByteArray>
#include <QList>
#include <map>

// A receiver that answers each write from a script, for answers the firmware never gives: a late
// "C" among the ACKs, a NAK to the first EOT, a NAK that crosses a block on the wire. Every write is
// recorded.
class ScriptedReceiver : public SerialDevice {
public:
    // Bytes that become readable this long after the write they answer.
    struct Later {
        qint64 afterMs = 0;
        QByteArray bytes;
    };
    using Answer = QList<Later>;

    // Each answer readable at once.
    ScriptedReceiver(VirtualClock &clock, const QList<QByteArray> &answers, QList<QByteArray> &writes);
    ScriptedReceiver(VirtualClock &clock, QList<Answer> answers, QList<QByteArray> &writes)
        : clock_(clock), answers_(std::move(answers)), writes_(writes)
    {
    }
    qint64 BytesWaiting() override;
    qint64 Read(char *buffer, qint64 count) override;
    qint64 Write(const char *buffer, qint64 count) override;
    void SetLine(SerialLine, bool) override {}
    void WaitForInput(qint64 milliseconds) override;

private:
    void Deliver(); // what is due by now becomes readable

    VirtualClock &clock_;
    QList<Answer> answers_;
    QList<QByteArray> &writes_;
    std::multimap<qint64, QByteArray> scheduled_; // by the time it becomes readable
    QByteArray pending_;
};
