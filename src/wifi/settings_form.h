#pragma once

#include <QString>

// The Wi-Fi form as it is checked and sent: every text with spaces removed at both ends, except
// the password, which is used as typed.
struct SettingsForm {
    QString ssid;
    QString password;
    QString serverName;
    QString ipAddress;
    QString mask;
    QString gateway;
    QString countryCode; // the two-letter code, or empty for "None (not sent)"
    QString comPort;     // normalised as the platform names its ports
};

// The mask comes filled in as a suggestion for a fixed address. Left as it is with no address and
// no gateway, it is not a request for one: otherwise the simplest send, SSID and password alone,
// would be refused for a field the user never touched. So it is dropped then.
void DropUnusedSuggestedMask(SettingsForm &form);
