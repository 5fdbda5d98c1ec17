#pragma once

#include "seams/clock.h"

#include <QElapsedTimer>

// The monotonic clock of the machine; pauses sleep with 1 ms resolution.
class RealClock : public Clock {
public:
    RealClock();
    qint64 Now() const override;
    void Sleep(qint64 milliseconds) override;

private:
    QElapsedTimer timer_;
};
