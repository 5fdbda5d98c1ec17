#pragma once

#include "firmware/scan_reply.h"
#include "foundation/operation_outcome.h"

#include <QString>
#include <QVector>

class BoardConsole;

struct ScanResult {
    Outcome outcome = Outcome::Failed;
    QVector<FoundNetwork> networks; // strongest first, when Done
};

// WEB SCAN on the board at comPort, the networks found listed in the log. A scan that lists nothing
// at all (a board that has not joined a network often gives up before any result reaches it) is
// tried again, a few times. The log goes on from what it holds: a front end that starts a new one
// clears it first.
ScanResult ScanNetworks(BoardConsole &console, const QString &comPort);
// Strongest first. An exchange sort, so rows of equal strength end in the order it leaves them,
// which the log and the SSID list show as such.
void SortNetworks(QVector<FoundNetwork> &networks);
