#pragma once

#include <QString>
#include <QStringList>

// What a board printed about joining its network as it started with Wi-Fi settings stored: it
// joins before it shows its prompt ("<name> connecting to WiFi...", then "Connected <address>" or
// "failed to connect.").
struct BootJoin {
    QStringList lines;        // those lines, trimmed, for the log
    QString connectedAddress; // the first "Connected" line's address that is a unicast one, trimmed
    bool failed = false;      // it said it failed to connect
};

// Reads the start-up text a restart collected (the bootText of BoardDialogue::Restart).
BootJoin ReadBootJoin(const QString &bootText);
