#pragma once

#include <QString>
#include <QStringList>

struct ToolContext;

// The Wi-Fi settings a board shows in OPTION LIST (never the password: it shows stars).
struct StoredSettings {
    bool present = false; // an OPTION WIFI line was found
    QString ssid;
    QString serverName; // empty for the board's default name
    QString ipAddress;  // with mask and gateway, or all three empty
    QString mask;
    QString gateway;
    QString countryCode; // upper case; empty for none
};

// Reads the settings out of an OPTION LIST reply and says in the log what was found on the port.
StoredSettings ReadStoredSettings(ToolContext &ctx, const QString &portName, const QString &optionList);
// The ComboCountry item of a two-letter code: 0 ("None (not sent)") for none, -1 when unknown.
int CountryItemIndex(const QStringList &items, const QString &code);
