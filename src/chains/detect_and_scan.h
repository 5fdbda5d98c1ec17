#pragma once

#include "discovery/board_search.h"
#include "foundation/operation_outcome.h"
#include "install/install_pack.h"
#include "wifi/network_scan.h"
#include "wifi/network_standing.h"
#include "wifi/stored_settings_reader.h"

#include <QString>
#include <QStringList>

class BoardConsole;

// What Detect (the window's button, the command line's detect) found: the board a search chose, the
// settings stored on it and the networks it sees.
struct Detection {
    // Done once a board answered and was asked to scan, whatever the scan found; Failed when no board
    // answered; Stopped by a stop during the search or the scan.
    Outcome outcome = Outcome::Failed;
    BoardSearchResult found;
    StoredSettings stored;   // read from the board found
    NetworkStanding network; // whether that board is on its network
    ScanResult scan;         // Failed when there was no scan
};

// Searches the candidate ports, reads the settings stored on the board the search chose (and says
// whether it is on its network), then asks that board to scan for networks. A stop during the search
// ends it there, with no scan. Each front end shows the result in its own way: the window fills its
// form, the command line prints it.
Detection DetectAndScan(BoardConsole &console, const QStringList &candidates, const PackSource &pack);
// The scan that follows a board found on the port (by a search or by identifying it there): its
// lines go on below what the log said of the board, after a blank line.
ScanResult ScanFoundBoard(BoardConsole &console, const QString &portName);
// What a chain that ends with that scan came to: the board was found, so only a stop changes it.
Outcome AfterScan(Outcome scanned);
