#include "scripted_receiver.h"

#include <cstring>

namespace {

QList<ScriptedReceiver::Answer> AtOnce(const QList<QByteArray> &answers)
{
    QList<ScriptedReceiver::Answer> timed;
    for (const QByteArray &bytes : answers)
        timed.append({{0, bytes}});
    return timed;
}

} // namespace

ScriptedReceiver::ScriptedReceiver(VirtualClock &clock, const QList<QByteArray> &answers,
                                   QList<QByteArray> &writes)
    : ScriptedReceiver(clock, AtOnce(answers), writes)
{
}

void ScriptedReceiver::Deliver()
{
    while (!scheduled_.empty() && scheduled_.begin()->first <= clock_.Now()) {
        pending_ += scheduled_.begin()->second;
        scheduled_.erase(scheduled_.begin());
    }
}

qint64 ScriptedReceiver::BytesWaiting()
{
    Deliver();
    return pending_.size();
}

qint64 ScriptedReceiver::Read(char *buffer, qint64 count)
{
    Deliver();
    const qint64 n = qMin<qint64>(count, pending_.size());
    std::memcpy(buffer, pending_.constData(), size_t(n));
    pending_.remove(0, n);
    return n;
}

qint64 ScriptedReceiver::Write(const char *buffer, qint64 count)
{
    writes_.append(QByteArray(buffer, count));
    if (!answers_.isEmpty()) {
        for (const Later &part : answers_.takeFirst())
            scheduled_.emplace(clock_.Now() + part.afterMs, part.bytes);
    }
    Deliver();
    return count;
}

void ScriptedReceiver::WaitForInput(qint64 milliseconds)
{
    Deliver();
    if (!pending_.isEmpty())
        return;
    qint64 wait = milliseconds;
    if (!scheduled_.empty())
        wait = qMin(wait, scheduled_.begin()->first - clock_.Now());
    clock_.Advance(wait);
    Deliver();
}
