#include "wifi/stored_wifi_line.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "wifi/settings_form.h"
#include "wifi/settings_validation.h"

#include <QStringList>

namespace {

const QLatin1String WifiLinePrefix(BoardCommand::OptionWifi);
constexpr qsizetype AddressItems = 3;
// After the SSID: the stars and the name, then nothing, the country, the addresses, or both.
constexpr qsizetype ItemsAfterSsid[] = {2 + AddressItems + 1, 2 + AddressItems, 2 + 1, 2};

QString FirstWifiLine(const QString &optionList)
{
    for (const QString &raw : SplitAtLf(RemoveCr(optionList))) {
        const QString line = TrimSpaces(raw);
        if (line.left(WifiLinePrefix.size()).compare(WifiLinePrefix, Qt::CaseInsensitive) == 0 &&
            line.contains(QLatin1Char(',')))
            return line;
    }
    return QString();
}

QString WithoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

bool AllStars(const QString &item)
{
    return !item.isEmpty() && item.count(QLatin1Char('*')) == item.size();
}

// How many of the pieces come after the SSID: the first shape (fewest commas in the SSID) whose
// password item is stars; 0 when none is.
qsizetype CountAfterSsid(const QStringList &items)
{
    for (const qsizetype after : ItemsAfterSsid) {
        if (items.size() > after && AllStars(items.at(items.size() - after)))
            return after;
    }
    return 0;
}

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

WifiLine FindWifiLine(const QString &optionList)
{
    WifiLine wifi;
    wifi.line = FirstWifiLine(optionList);
    if (wifi.line.isEmpty())
        return wifi;
    const QStringList pieces = wifi.line.mid(WifiLinePrefix.size()).split(QLatin1Char(','));
    QStringList items;
    for (const QString &piece : pieces)
        items.append(WithoutQuotes(TrimSpaces(piece)).remove(QLatin1Char(' ')));
    qsizetype after = CountAfterSsid(items);
    wifi.shapeKnown = after > 0;
    if (!wifi.shapeKnown)
        after = pieces.size() - 1; // read as if the SSID had no comma
    const qsizetype first = pieces.size() - after;
    wifi.ssid = WithoutQuotes(TrimSpaces(pieces.mid(0, first).join(QLatin1Char(','))));
    wifi.passwordStars = items.value(first);
    wifi.serverName = items.value(first + 1);
    if (!wifi.shapeKnown)
        return wifi;
    wifi.addressesShown = after >= 2 + AddressItems;
    if (wifi.addressesShown) {
        wifi.ipAddress = items.at(first + 2);
        wifi.mask = items.at(first + 3);
        wifi.gateway = items.at(first + 4);
    }
    wifi.countryShown = after == 2 + 1 || after == 2 + AddressItems + 1;
    if (wifi.countryShown)
        wifi.countryCode = items.last();
    return wifi;
}

bool HoldsSentSettings(const WifiLine &wifi, const SettingsForm &form)
{
    if (!wifi.shapeKnown || wifi.ssid != form.ssid ||
        wifi.passwordStars != QString(form.password.size(), QLatin1Char('*')))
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
