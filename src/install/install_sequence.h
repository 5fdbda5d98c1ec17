#pragma once

#include "foundation/board_kind.h"
#include "foundation/operation_outcome.h"
#include "install/install_pack.h"

#include <QString>

class BoardConsole;

// What an install is asked to do, and what the front end knows of the board.
struct InstallRequest {
    QString port;
    BoardKind boardKind = BoardKind::None;
    BoardHoldings holdings; // what identification saw there that the install erases or replaces
    bool wifiConfigured = false;
    // The board was seen not on the network its settings name: the timer would not be reachable.
    bool offNetwork = false;
    // The question was answered yes before it was asked (--yes), so no person weighs what it says.
    bool answeredAhead = false;
    PackSource pack;
};

struct InstallResult {
    Outcome outcome = Outcome::Refused;
    QString port;              // where the board is now: it may have come back under another name
    bool timerRunning = false; // the timer started (on the network or not): the board holds files of its own
    QString address;           // where the timer serves its pages, when it started on the network
};

// The six logged steps that put the install pack on the board, after a question.
InstallResult InstallTimer(BoardConsole &console, const InstallRequest &request);
