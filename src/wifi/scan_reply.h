#pragma once

#include "wifi/network_scan.h"

#include <QString>
#include <QVector>

// The networks of a WEB SCAN reply (carriage returns already removed), in reply order: one row per
// SSID with its greatest strength, empty SSIDs left out, at most MaxFoundNetworks rows.
QVector<FoundNetwork> ParseScanReply(const QString &reply);

// Strongest first. An exchange sort, so rows of equal strength end in the order it leaves them,
// which the log and the SSID list show as such.
void SortNetworks(QVector<FoundNetwork> &networks);
