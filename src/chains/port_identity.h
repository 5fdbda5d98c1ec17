#pragma once

#include "foundation/board_kind.h"
#include "foundation/operation_outcome.h"
#include "install/install_pack.h"
#include "link/board_dialogue.h"
#include "wifi/network_standing.h"
#include "wifi/stored_settings_reader.h"

#include <QString>

class BoardConsole;

// What identifying the board on one named port found.
struct PortIdentity {
    Outcome outcome = Outcome::Failed;
    StoredSettings stored;
    NetworkStanding network; // whether the board is on the network its settings name
    BoardKind kind = BoardKind::None;
    BoardHoldings holdings; // what an install would erase or replace on it
};

// Identifies the board on one port, reads the settings stored on it (and whether it is on that
// network) and says what it is; the log says why when no board answered. where: a port the user
// named is broken into whatever device it is; one only listed, as the search does.
PortIdentity IdentifyOnePort(BoardConsole &console, const QString &portName, const PackSource &pack,
                             BoardDialogue::BreakInWhere where = BoardDialogue::BreakInWhere::OnAnyPort);
