#pragma once

#include <QString>

struct SettingsForm;

// The Wi-Fi settings line of an OPTION LIST reply, read into its items. The board shows
// "OPTION WIFI ssid, ****, name[, ip, mask, gateway][, country]": the items in the order the OPTION
// WIFI command takes them, the SSID unquoted (commas and all), one star for each character of the
// password, and its own name (PICO and hexadecimal digits) when none was set.
struct WifiLine {
    QString line; // the first OPTION WIFI line (any case) that holds a comma, trimmed; empty for none
    QString ssid;
    QString passwordStars;
    QString serverName; // as shown: the board's own name too
    // The items after the name are one the board shows: nothing, the country, the three addresses,
    // or the addresses and the country. Otherwise only the SSID, the stars and the name are read.
    bool shapeKnown = false;
    bool addressesShown = false;
    QString ipAddress; // with mask and gateway, when addressesShown
    QString mask;
    QString gateway;
    bool countryShown = false;
    QString countryCode; // as shown, when countryShown
    bool Present() const { return !line.isEmpty(); }
};

// The OPTION WIFI line of an OPTION LIST reply. Quotes and spaces are dropped from the items after
// the SSID, as the board keeps none there; the SSID keeps its inner spaces. An SSID may hold commas,
// the items after it cannot: they are counted from the line's end.
WifiLine FindWifiLine(const QString &optionList);
// The line shows every item of the settings sent: the SSID, one star for each character of the
// password, the server name (the board's own PICO name when none was sent), the three addresses
// exactly when an address was sent, and the country sent (none for WW and XX, which clear it; the
// board keeps its country when none is sent, so then any country shown holds).
bool HoldsSentSettings(const WifiLine &wifi, const SettingsForm &form);
