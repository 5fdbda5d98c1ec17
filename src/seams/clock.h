#pragma once

#include <QtGlobal>

// A monotonic millisecond clock and pauses. The real clock sleeps with 1 ms resolution; the
// virtual clock of the tests advances instantly, so every pause and time-out the tool makes can be checked to
// the millisecond.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 Now() const = 0;
    virtual void Sleep(qint64 milliseconds) = 0;
};
