#pragma once

#include "seams/port_names.h"
#include "wifi/settings_form.h"

#include <QString>

// The Wi-Fi settings as the user typed them: the window's fields, or the command line's options.
struct TypedSettings {
    QString comPort;
    QString ssid;
    QString password;
    QString serverName;
    QString ipAddress;
    QString mask;
    QString gateway;
    QString countryCode; // the two-letter code, or empty for none
};

// A port name as the user typed it, made ready for use: spaces at both ends removed, then named as
// the platform names its ports (upper-cased on Windows).
QString TypedPortName(const PortNames &portNames, const QString &typed);
// The form as it is checked and sent, the same from either front end. Only spaces are trimmed, at
// both ends of every text but the password (used as typed): a tab or any other character stays, and
// goes to the board as its bytes. The suggested mask goes only with an address.
SettingsForm BuildSettingsForm(const PortNames &portNames, const TypedSettings &typed);
