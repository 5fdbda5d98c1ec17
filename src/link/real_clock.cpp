/*
 * Counts milliseconds from construction, so readings compare only within one clock; a pause of
 * zero or less returns at once.
 */
#include "link/real_clock.h"

#include "link/timer_resolution.h"

#include <QThread>

RealClock::RealClock()
{
    timer_.start();
}

qint64 RealClock::Now() const
{
    return timer_.elapsed();
}

void RealClock::Sleep(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return;
    UseFineTimerResolution();
    QThread::usleep(quint64(milliseconds) * 1000);
}
