/*
 * Sends pack entries over the console and turns finished steps and sent bytes into one progress
 * value, which is reported only when it changes.
 */
#include "install/install_run.h"

#include "install/console_transfer.h"
#include "install/install_progress.h"

void Install::ShowProgress(qint64 inHand)
{
    // With two or three steps done, half the pack's bytes give 100 + 850 / 2 = 525.
    const int permille = InstallPermille(stepsDone, bytesSent + inHand, pack.contentTotal);
    if (permille == shownPermille)
        return;
    shownPermille = permille;
    reporter().Progress(permille);
}

void Install::StepDone(int step)
{
    stepsDone = step;
    ShowProgress();
}

bool Install::Send(const QString &receiveCommand, const PackEntry &entry)
{
    const XmodemResult result = SendOverConsole(console, receiveCommand, pack.Data(entry), entry.size,
                                                [this](qint64 done, bool blocksThrough) {
                                                    if (blocksThrough) {
                                                        // The bytes move from in hand to the running total;
                                                        // without the zero below, ShowProgress would count
                                                        // them twice.
                                                        bytesSent += done;
                                                        done = 0;
                                                    }
                                                    ShowProgress(done);
                                                });
    return result.end == XmodemEnd::Sent;
}
