#include "install/install_progress.h"

#include "foundation/reporter.h"

void ShowInstallProgress(Reporter &reporter, qint64 base, qint64 done, qint64 total)
{
    if (total <= 0)
        return;
    const qint64 value = (done + base) * 1000 / total;
    reporter.Progress(int(qBound(qint64(0), value, qint64(1000))));
}
