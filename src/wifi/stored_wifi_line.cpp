#include "wifi/stored_wifi_line.h"

#include "foundation/console_name.h"
#include "wifi/settings_form.h"
#include "wifi/settings_validation.h"

namespace {

// Host names and country codes do not depend on case, and the board need not keep the case typed.
bool SameName(const QString &shown, const QString &sent)
{
    return shown.compare(sent, Qt::CaseInsensitive) == 0;
}

bool SameAddress(const QString &shown, const QString &sent)
{
    return CanonicalAddress(shown) == CanonicalAddress(sent);
}

// The worldwide codes: the firmware stores them as no country at all.
bool ClearsCountry(const QString &code)
{
    return SameName(code, QStringLiteral("WW")) || SameName(code, QStringLiteral("XX"));
}

} // namespace

bool HoldsSentSettings(const WifiLine &wifi, const SettingsForm &form)
{
    // The board stores and prints bytes: the UTF-8 of what was typed.
    if (!wifi.shapeKnown || wifi.ssid != ConsoleTextOf(form.ssid) ||
        wifi.passwordStars != QString(form.password.toUtf8().size(), QLatin1Char('*')))
        return false;
    const QString &name = wifi.serverName;
    if (form.serverName.isEmpty() ? !IsDefaultServerName(name) : !SameName(name, form.serverName))
        return false;
    // An address the line still shows when none was sent is an old one (or a long name that ran into it).
    if (wifi.addressesShown != !form.ipAddress.isEmpty())
        return false;
    if (wifi.addressesShown &&
        (!SameAddress(wifi.ipAddress, form.ipAddress) || !SameAddress(wifi.mask, form.mask) ||
         !SameAddress(wifi.gateway, form.gateway)))
        return false;
    // The board keeps its country when none is sent, and WW or XX (worldwide) clears it: a
    // country is listed only while one is set.
    if (form.countryCode.isEmpty())
        return true;
    if (ClearsCountry(form.countryCode))
        return !wifi.countryShown;
    return wifi.countryShown && SameName(wifi.countryCode, form.countryCode);
}
