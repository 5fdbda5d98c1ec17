#include "wifi/stored_wifi_line.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "wifi/settings_form.h"
#include "wifi/settings_validation.h"

#include <QStringList>

namespace {

// OPTION LIST shows "OPTION WIFI ssid, ****, name[, ip, mask, gateway][, country]": the SSID
// unquoted, one star for each character of the password (PICOE6614104032 is the board's own name).
const QLatin1String WifiLinePrefix(BoardCommand::OptionWifi);
constexpr qsizetype AddressItems = 3;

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

QString StoredWifiLine(const QString &optionList)
{
    for (const QString &line : SplitAtLf(RemoveCr(optionList))) {
        const QString trimmed = TrimSpaces(line);
        if (trimmed.startsWith(WifiLinePrefix))
            return trimmed;
    }
    return QString();
}

bool HoldsSentSettings(const QString &wifiLine, const SettingsForm &form)
{
    // The SSID may hold commas of its own, so it is matched whole; the items after it cannot.
    const QString ssidPart = WifiLinePrefix + form.ssid + QLatin1Char(',');
    if (!wifiLine.startsWith(ssidPart))
        return false;
    QStringList items = wifiLine.mid(ssidPart.size()).split(QLatin1Char(','));
    for (QString &item : items)
        item = TrimSpaces(item);
    if (items.size() < 2 || items.at(0) != QString(form.password.size(), QLatin1Char('*')))
        return false;
    const QString &name = items.at(1);
    if (form.serverName.isEmpty() ? !IsDefaultServerName(name) : !SameName(name, form.serverName))
        return false;

    // After the name: nothing, the country, the addresses, or the addresses and the country. An
    // address the line still shows when none was sent is an old one (or a long name that ran into it).
    const qsizetype rest = items.size() - 2;
    const bool countryShown = rest == 1 || rest == AddressItems + 1;
    const bool addressesShown = rest == AddressItems || rest == AddressItems + 1;
    if (rest != 0 && !countryShown && !addressesShown)
        return false;
    if (addressesShown != !form.ipAddress.isEmpty())
        return false;
    if (addressesShown && (!SameAddress(items.at(2), form.ipAddress) ||
                           !SameAddress(items.at(3), form.mask) || !SameAddress(items.at(4), form.gateway)))
        return false;
    // The board keeps its country when none is sent, and WW or XX (worldwide) clears it: a
    // country is listed only while one is set.
    if (form.countryCode.isEmpty())
        return true;
    if (ClearsCountry(form.countryCode))
        return !countryShown;
    return countryShown && SameName(items.last(), form.countryCode);
}
