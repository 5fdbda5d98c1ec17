#pragma once

#include <QString>
#include <QVector>

struct ToolContext;

struct FoundNetwork {
    QString ssid;
    qint64 value = 0; // signal strength in dBm, as the board reports it
};
constexpr int MaxFoundNetworks = 60;

void ScanNetworks(ToolContext &ctx, int appendToLog);
