#pragma once

#include <QtGlobal>

class Reporter;

// The progress bar during an install, in thousandths of the pack's content: `base` bytes of earlier
// transfers plus `done` bytes of the one in hand, truncated, a full bar past the total. Without a
// total to measure against the bar is left as it is.
void ShowInstallProgress(Reporter &reporter, qint64 base, qint64 done, qint64 total);
