#pragma once

#include "seams/serial_device.h"
#include "virtual_clock.h"

#include <QByteArray>
#include <QList>

// A receiver that answers each write from a script, for answers the firmware never gives: a late
// "C" among the ACKs, a NAK to the first EOT. Every write is recorded.
class ScriptedReceiver : public SerialDevice {
public:
    ScriptedReceiver(VirtualClock &clock, QList<QByteArray> answers, QList<QByteArray> &writes)
        : clock_(clock), answers_(std::move(answers)), writes_(writes)
    {
    }
    qint64 BytesWaiting() override { return pending_.size(); }
    qint64 Read(char *buffer, qint64 count) override;
    qint64 Write(const char *buffer, qint64 count) override;
    void SetLine(SerialLine, bool) override {}
    void WaitForInput(qint64 milliseconds) override;

private:
    VirtualClock &clock_;
    QList<QByteArray> answers_;
    QList<QByteArray> &writes_;
    QByteArray pending_;
};
