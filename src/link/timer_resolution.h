#pragma once

// Asks the system for 1 ms timer resolution, once, before the first pause; it is given back when
// the program ends. Windows rounds every sleep up to its tick (about 15.6 ms) otherwise, which
// would stretch the 1, 20 and 30 ms pauses of the console exchange and XMODEM. Linux and macOS
// sleep to the millisecond already. One file per platform.
void UseFineTimerResolution();
