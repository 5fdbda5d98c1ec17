#pragma once

#include "firmware/network_status_query.h"
#include "firmware/wifi_option.h"
#include "foundation/board_kind.h"

#include <QString>
#include <QStringList>
#include <QVector>

class BoardConsole;

// A board that answered in a search.
struct FoundBoard {
    QString portName;
    BoardKind kind = BoardKind::None;
};

// The board a search chose.
struct BoardSearchResult {
    bool found = false;
    int index = -1; // in the candidates
    QString portName;
    WifiLine storedWifi;                        // the Wi-Fi settings its OPTION LIST shows, for the form
    std::optional<NetworkStateReading> network; // whether it is on its network (see Identification)
    BoardKind kind = BoardKind::None;
    BoardHoldings holdings;     // what an install would erase or replace on it
    QVector<FoundBoard> boards; // every board that answered, in the order of the candidates
};

// Identifies the board on each candidate port (the first MaxPortCandidates) and chooses the one to
// use: a new board first, then one the install may go over (installed, or an install that did not
// finish), then any other; among equals the first listed. pack: what the install puts on a board
// (see ClassifyBoard).
BoardSearchResult SearchForBoard(BoardConsole &console, const QStringList &candidates,
                                 const PackFootprint &pack);
