#include "scripted_receiver.h"

#include <cstring>

qint64 ScriptedReceiver::Read(char *buffer, qint64 count)
{
    const qint64 n = qMin<qint64>(count, pending_.size());
    std::memcpy(buffer, pending_.constData(), size_t(n));
    pending_.remove(0, n);
    return n;
}

qint64 ScriptedReceiver::Write(const char *buffer, qint64 count)
{
    writes_.append(QByteArray(buffer, count));
    if (!answers_.isEmpty())
        pending_ += answers_.takeFirst();
    return count;
}

void ScriptedReceiver::WaitForInput(qint64 milliseconds)
{
    if (pending_.isEmpty())
        clock_.Advance(milliseconds);
}
