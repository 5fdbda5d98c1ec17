/*
 * Plays the far end of a byte link from a script. Each write is recorded and releases the next
 * answer; its parts wait in scheduled_ until the clock reaches their time, then move to pending_,
 * where reads take them one byte at a time. Construction releases the first answer, so delays
 * count from that moment or from the write answered.
 */
#include "scripted_receiver.h"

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

ScriptedReceiver::ScriptedReceiver(VirtualClock &clock, QList<Answer> answers, QList<QByteArray> &writes)
    : clock_(clock), answers_(std::move(answers)), writes_(writes)
{
    if (!answers_.isEmpty())
        Schedule(answers_.takeFirst());
}

void ScriptedReceiver::Schedule(const Answer &answer)
{
    // Parts due at the same time keep their script order, since a multimap puts equal keys in
    // order of insertion.
    for (const Later &part : answer)
        scheduled_.emplace(clock_.Now() + part.afterMs, part.bytes);
    Deliver();
}

void ScriptedReceiver::Deliver()
{
    while (!scheduled_.empty() && scheduled_.begin()->first <= clock_.Now()) {
        pending_ += scheduled_.begin()->second;
        scheduled_.erase(scheduled_.begin());
    }
}

std::optional<unsigned char> ScriptedReceiver::ReadByte(qint64 ms)
{
    const qint64 until = clock_.Now() + ms;
    for (;;) {
        Deliver();
        if (!pending_.isEmpty()) {
            const auto byte = static_cast<unsigned char>(pending_.at(0));
            pending_.remove(0, 1);
            return byte;
        }
        // A part due exactly at the deadline is still read. With a wait of 100 ms and the next
        // part due in 150, the clock moves 100 and the read gives nothing.
        if (scheduled_.empty() || scheduled_.begin()->first > until) {
            clock_.Advance(until - clock_.Now());
            return std::nullopt;
        }
        clock_.Advance(scheduled_.begin()->first - clock_.Now());
    }
}

qint64 ScriptedReceiver::Write(const char *bytes, qint64 count)
{
    writes_.append(QByteArray(bytes, count));
    if (!answers_.isEmpty())
        Schedule(answers_.takeFirst());
    return count;
}

ByteLink ScriptedReceiver::Link()
{
    return ByteLink{[this](qint64 ms) { return ReadByte(ms); },
                    [this](const char *bytes, qint64 count) { return Write(bytes, count); }, clock_};
}
