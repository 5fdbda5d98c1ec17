#pragma once

#include <sys/resource.h>
#include <time.h>

#include <QtGlobal>

// CLOCK_MONOTONIC in nanoseconds: the same clock as Python's time.monotonic_ns(), so the driver
// can put the program's own instants on its time line.
inline qint64 MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// CPU time (user + system) of this process so far, in milliseconds.
inline double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Peak resident memory of this process, in kilobytes.
inline long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
