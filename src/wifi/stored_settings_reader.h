#pragma once

#include "firmware/wifi_option.h"

#include <QString>
#include <QStringList>

struct ToolContext;

// The Wi-Fi settings a board shows in OPTION LIST (never the password: it shows stars).
struct StoredSettings {
    bool present = false; // an OPTION WIFI line was found
    QString ssid;         // decoded from UTF-8 where its bytes are UTF-8
    QString serverName;   // empty for the board's default name
    QString ipAddress;    // with mask and gateway, or all three empty
    QString mask;
    QString gateway;
    QString countryCode; // upper case; empty for none
};

// The settings of the OPTION WIFI line that OPTION LIST showed, and the log's words for what was
// found on the port.
StoredSettings ReadStoredSettings(ToolContext &ctx, const QString &portName, const WifiLine &wifi);
// The ComboCountry item of a two-letter code: 0 ("None (not sent)") for none, -1 when unknown.
int CountryItemIndex(const QStringList &items, const QString &code);
