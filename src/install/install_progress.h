#pragma once

#include <QtGlobal>

// The install's progress bar, in thousandths, from the steps done and the bytes of the pack sent.
// The steps that send nothing move it too: the restarts of steps 1 and 2 take a minute and more
// before the first byte goes. The transfers of steps 3 and 4 fill the middle of the bar by bytes;
// the size check and the timer's start end it. Without a total the bytes count for nothing.
int InstallPermille(int stepsDone, qint64 bytesSent, qint64 total);
