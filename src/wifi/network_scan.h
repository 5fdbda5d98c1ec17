#pragma once

#include "foundation/operation_outcome.h"
#include "wifi/scan_reply.h"

#include <QString>
#include <QVector>

class BoardConsole;

struct ScanResult {
    Outcome outcome = Outcome::Failed;
    QVector<FoundNetwork> networks; // strongest first, when Done
};

// WEB SCAN on the board at comPort, the networks found listed in the log. A scan that lists nothing
// at all (a board that has not joined a network often gives up before any result reaches it) is
// tried again, a few times. appendToLog adds to the log (after a search or a port change);
// otherwise it is cleared first.
ScanResult ScanNetworks(BoardConsole &console, const QString &comPort, bool appendToLog);
