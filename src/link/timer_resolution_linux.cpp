#include "link/timer_resolution.h"

// Linux's sleeps are precise to well under a millisecond without asking.
void UseFineTimerResolution() {}
