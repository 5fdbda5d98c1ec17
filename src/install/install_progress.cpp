#include "install/install_progress.h"

namespace {

constexpr int ConnectedPermille = 20;          // step 1 done
constexpr int OldProgramClearedPermille = 100; // step 2 done: the transfers start here
constexpr int TransfersDonePermille = 950;     // every byte of steps 3 and 4 sent
constexpr int FilesCheckedPermille = 980;      // step 5 done
constexpr int FullPermille = 1000;             // step 6 done: the timer was started

} // namespace

int InstallPermille(int stepsDone, qint64 bytesSent, qint64 total)
{
    if (stepsDone >= 6)
        return FullPermille;
    if (stepsDone >= 5)
        return FilesCheckedPermille;
    if (stepsDone >= 4)
        return TransfersDonePermille;
    if (stepsDone < 1)
        return 0;
    if (stepsDone < 2)
        return ConnectedPermille;
    if (total <= 0)
        return OldProgramClearedPermille;
    const qint64 sent = qBound(qint64(0), bytesSent, total);
    return OldProgramClearedPermille +
           int(sent * (TransfersDonePermille - OldProgramClearedPermille) / total);
}
