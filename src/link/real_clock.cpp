#include "link/real_clock.h"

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
    if (milliseconds > 0)
        QThread::usleep(quint64(milliseconds) * 1000);
}
