#pragma once

#include "install/install_pack.h"
#include "install/install_sequence.h"
#include "link/board_console.h"

#include <QString>

// The install's steps: five on the board's prompt, then the timer's start.
constexpr int StepCount = 6;

// How a row of the install ended: it went through, or it failed for a reason, or the user asked to
// stop (a close of the window, Ctrl-C in the command line).
struct StepResult {
    QString reason; // why the install stops; empty when it goes on or was stopped
    bool stopped = false;
    bool GoesOn() const { return reason.isEmpty() && !stopped; }
};

inline StepResult Failed(const QString &reason)
{
    return {reason, false};
}

inline StepResult Stopped()
{
    return {QString(), true};
}

// What the install's steps share while it runs.
struct Install {
    BoardConsole &console;
    const InstallRequest &request;
    InstallPack pack;
    QString port; // follows a board that comes back under another name
    int stepsDone = 0;
    qint64 bytesSent = 0;        // of transfers whose blocks all went through
    bool timerStarted = false;   // the timer printed its start-up line, on the network or not
    QString timerAddress = {};   // the address its start-up line named, on the network
    qint64 filesOfRightSize = 0; // of the size check so far
    int tcpServerPort = 0;       // the board's web server, as the autorun check's OPTION LIST showed it
    int shownPermille = -1;

    Reporter &reporter() const { return console.Tool().reporter; }
    bool StopAsked() const { return console.StopAsked(); }
    // The progress bar, with `inHand` bytes of the transfer running now; a value shown already is
    // not shown again.
    void ShowProgress(qint64 inHand = 0);
    void StepDone(int step);
    // Whether the entry is on the board whole; why not is logged.
    bool Send(const QString &receiveCommand, const PackEntry &entry);
};
