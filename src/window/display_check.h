#pragma once

#include <QtGlobal>

// Without a display Qt's platform plugin gives up with a fatal message and the program aborts
// (exit 134) after several lines about plugins. From this call until the returned handler is put
// back, Qt's messages are dropped and a fatal one becomes `oneLine` on standard error and exit 1.
QtMessageHandler ExitOneLineWithoutDisplay(const char *oneLine);
