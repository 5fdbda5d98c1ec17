#pragma once

#include <QString>

// Empty when the form may be sent, otherwise the message of the first rule broken.
QString ValidateSettings(const QString &ssid, const QString &password, const QString &serverName,
                         const QString &ipAddress, const QString &mask, const QString &gateway,
                         const QString &countryCode, const QString &comPort);
// A dotted quad written without leading zeros ("192.168.001.010" gives "192.168.1.10"): browsers
// and some network stacks read a part with a leading zero as octal. Other text comes back unchanged.
QString CanonicalAddress(const QString &text);
bool IsValidServerName(const QString &text);
// "PICO" and 11 or 12 upper-case hexadecimal digits: the name the board gives itself.
bool IsDefaultServerName(const QString &text);
