#pragma once

#include "seams/clock.h"

// Time that moves only when the tool pauses: a whole install runs in a moment of real time, and
// every wait the tool makes can be asserted to the millisecond.
class VirtualClock : public Clock {
public:
    qint64 Now() const override { return now_; }
    void Sleep(qint64 milliseconds) override
    {
        if (milliseconds > 0)
            now_ += milliseconds;
    }
    void Advance(qint64 milliseconds) { Sleep(milliseconds); }

private:
    qint64 now_ = 0;
};
