#pragma once

#include "chains/port_identity.h"
#include "foundation/board_kind.h"
#include "install/install_pack.h"
#include "install/install_sequence.h"

#include <QString>

// What a front end knows of the board on a port when INSTALL TIMER is asked for there: what its
// identification found, and whether the Wi-Fi settings it holds work.
struct IdentifiedBoard {
    BoardKind kind = BoardKind::None;
    BoardHoldings holdings;
    bool wifiConfigured = false;
    bool offNetwork = false; // the board was seen not on the network its settings name
};

// The board as IdentifyOnePort just found it: Wi-Fi settings stored on it count as working, and it is
// off the network when it said so.
IdentifiedBoard IdentifiedBoardOf(const PortIdentity &identity);

// The install of the timer on the board identified on `port`, the same from the window (what it
// kept since the identification, a send since included) and from the command line (what it has
// just identified). answeredAhead: the question was answered yes before it was asked (--yes).
InstallRequest InstallRequestAfter(const QString &port, const IdentifiedBoard &board, const PackSource &pack,
                                   bool answeredAhead = false);
