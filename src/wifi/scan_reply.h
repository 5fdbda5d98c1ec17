#pragma once

#include <QString>
#include <QVector>

struct FoundNetwork {
    QString ssid;
    qint64 value = 0; // signal strength in dBm, as the board reports it
};
constexpr int MaxFoundNetworks = 60;

// The networks of a WEB SCAN reply (carriage returns already removed), in reply order: one row per
// SSID with its greatest strength, empty SSIDs left out, at most MaxFoundNetworks rows.
QVector<FoundNetwork> ParseScanReply(const QString &reply);

// Strongest first. An exchange sort, so rows of equal strength end in the order it leaves them,
// which the log and the SSID list show as such.
void SortNetworks(QVector<FoundNetwork> &networks);
