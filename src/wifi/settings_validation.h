#pragma once

#include "wifi/settings_form.h"

#include <QString>

// The fields of the Wi-Fi form a broken rule is about.
enum class SettingsField {
    None, // the form keeps every rule
    ComPort,
    Ssid,
    Password,
    ServerName,
    IpAddress,
    Mask,
    Gateway,
    Country,
};

// The rule a field breaks. Where a rule covers several fields, the field is the one to start with.
enum class SettingsRule {
    Kept,               // no rule broken
    Missing,            // the COM port, SSID or password is empty; the server name, with an address
    TooLong,            // the SSID is over 32 bytes (UTF-8)
    WrongLength,        // the password is not 8 to 63 bytes (UTF-8)
    ZeroCharacter,      // U+0000 in the SSID, or in the password at `place`: the board cannot store it
    NotAName,           // the server name is not letters, digits and hyphens, a letter first, 27 at most
    NotTogether,        // the IP address, mask and gateway are not all given
    NotDottedQuad,      // the IP address, mask or gateway is not four numbers 0 to 255
    NotAMask,           // the mask's ones do not all come before its zeros
    OutsideNetwork,     // the gateway is not in the network of the IP address and mask
    SameAsGateway,      // the IP address is the gateway's
    NetworkOrBroadcast, // the IP address is its subnet's network or broadcast address
    LineTooLong,        // written out, the SSID or password makes the OPTION WIFI line longer than the
                        // console's line editor takes
};

// The first rule a form breaks, with what its wording needs.
struct SettingsProblem {
    SettingsField field = SettingsField::None;
    SettingsRule rule = SettingsRule::Kept;
    qsizetype place = 0; // counted from 1, in characters: where the password breaks its rule

    bool Broken() const { return rule != SettingsRule::Kept; }
};

// The first rule the form breaks; rule Kept when it may be sent.
SettingsProblem ValidateSettings(const SettingsForm &form);
// A dotted quad written without leading zeros ("192.168.001.010" gives "192.168.1.10"): browsers
// and some network stacks read a part with a leading zero as octal. Other text comes back unchanged.
QString CanonicalAddress(const QString &text);
bool IsValidServerName(const QString &text);
// "PICO" and 11 or 12 upper-case hexadecimal digits: the name the board gives itself.
bool IsDefaultServerName(const QString &text);
