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

// WEB SCAN on the board at comPort, the networks found listed in the log. appendToLog adds to the
// log (after a search or a port change); otherwise it is cleared first.
ScanResult ScanNetworks(BoardConsole &console, const QString &comPort, bool appendToLog);
