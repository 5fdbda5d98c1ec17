#pragma once

#include <QString>

struct ToolContext;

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

SettingsForm ReadSettingsForm(const ToolContext &ctx);
