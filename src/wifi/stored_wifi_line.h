#pragma once

#include <QString>

struct SettingsForm;

// The first OPTION WIFI line of an OPTION LIST reply, trimmed; empty when there is none.
QString StoredWifiLine(const QString &optionList);
// The line shows every item of the settings sent: the SSID, one star for each character of the
// password, the server name (the board's own PICO name when none was sent), the three addresses
// exactly when an address was sent, and the country sent (none for WW and XX, which clear it; the
// board keeps its country when none is sent, so then any country shown holds).
bool HoldsSentSettings(const QString &wifiLine, const SettingsForm &form);
