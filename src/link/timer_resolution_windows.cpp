#include "link/timer_resolution.h"

#include <cstdlib>
#include <windows.h>

#include <timeapi.h>

namespace {

constexpr UINT FinePeriodMs = 1;

void GiveBackTimerResolution()
{
    timeEndPeriod(FinePeriodMs);
}

} // namespace

// The resolution is program-wide in effect and counted by the system: every timeBeginPeriod needs
// its timeEndPeriod, so it is asked for once and given back at exit.
void UseFineTimerResolution()
{
    static const bool asked = [] {
        if (timeBeginPeriod(FinePeriodMs) != TIMERR_NOERROR)
            return false;
        std::atexit(GiveBackTimerResolution);
        return true;
    }();
    (void)asked;
}
