#pragma once

#include <QString>
#include <QVector>

struct FoundNetwork {
    QString ssid;
    qint64 value = 0; // signal strength in dBm, as the board reports it
};
constexpr int MaxFoundNetworks = 60;

// The networks of a WEB SCAN reply (carriage returns already removed), in reply order: one row per
// SSID with its greatest strength, empty SSIDs (hidden networks) left out, at most MaxFoundNetworks
// rows. A network line counts wherever it stands, before "Performing wifi scan" too, and wherever
// "ssid:" starts on its line. Names are decoded as UTF-8 where their bytes are valid UTF-8.
QVector<FoundNetwork> ParseScanReply(const QString &reply);

// The line of a WEB SCAN reply that says the scan failed, trimmed; empty when there is none. The
// interpreter's errors hold "Error" ("Error : ..."); the Wi-Fi driver's own failure holds neither:
// "Failed to start scan: -4" when the chip does not start a scan. Only lines ended by a line feed
// count, so the line quoted to the user is whole; network lines never count, whatever their names.
QString ScanFailureLine(const QString &reply);

// Whether the reply (carriage returns already removed) holds a network line, a hidden network's
// included: a WEB SCAN that printed none gave up before any result reached it.
bool HasNetworkLine(const QString &reply);
// Whether a network line stands after the reply's last "Performing wifi scan": the scan this WEB SCAN
// started itself listed, and then ran its whole way. Lines before it are what an abandoned scan had
// found, from the first channels only.
bool ListedByItsOwnScan(const QString &reply);
