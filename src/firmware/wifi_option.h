#pragma once

#include "foundation/log_text.h"

#include <QString>

// The items of OPTION WIFI as the tool sends them; empty ones are left out.
struct WifiOptionItems {
    QString ssid;
    QString password;
    QString serverName;
    QString ipAddress; // with mask and gateway, or all three empty; as they are to be typed
    QString mask;
    QString gateway;
    QString countryCode;
};

// OPTION WIFI "ssid", "password"[, "name"][, "ip", "mask", "gateway"][, "country"]: the board reads
// the items by position and takes 2, 3, 4 (the country after the name), 6 or 7 of them, then
// restarts to join the network. Each item is a string expression of the UTF-8 bytes of its text
// (StringExpression: "Caf"+CHR$(195)+CHR$(169)+"-5"); a country without a name leaves the name's
// place empty (", , "), which keeps the board's own name. The password's whole expression and its
// place in the line are kept, so that the log masks it there and only there, as "********".
SecretCommand WifiOptionCommand(const WifiOptionItems &items);

// The board's web server on the ports the timer's pages use; the board restarts.
extern const QLatin1String TcpServerPortCommand;

// The Wi-Fi settings line of an OPTION LIST reply, read into its items. The board shows
// "OPTION WIFI ssid, ****, name[, ip, mask, gateway][, country]": the items in the order the OPTION
// WIFI command takes them, the SSID's bytes as stored (unquoted, commas, quotes and spaces and all),
// one star for each byte of the password (none for an open network), and its own name (PICO and
// hexadecimal digits) when none was set. The console text holds one character per byte.
struct WifiLine {
    QString line; // the first OPTION WIFI line (any case) that holds a comma, trimmed; empty for none
    QString ssid; // its bytes, one character each (UTF-8 comes as several)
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
// the SSID, as the board keeps none there; the SSID is read as printed, between "OPTION WIFI " and
// the ", " before the stars. An SSID may hold commas,
// the items after it cannot: they are counted from the line's end.
WifiLine FindWifiLine(const QString &optionList);
