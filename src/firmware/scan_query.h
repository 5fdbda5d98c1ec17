#pragma once

#include "firmware/scan_reply.h"
#include "link/board_dialogue.h"

#include <QString>
#include <QVector>

// What WEB SCAN came to.
struct ScanReading {
    QVector<FoundNetwork> networks; // in reply order (see ParseScanReply)
    QString failure; // the line that says the scan failed (see ScanFailureLine); empty for none
    QString reply;   // the last try's reply, CRs removed, shown whole when it listed nothing
};

// WEB SCAN on a board at its prompt, as often as a board that has not joined a network needs. Ends
// without a reading only on a stop now.
BoardResult<ScanReading> Scan(BoardDialogue &dialogue);
