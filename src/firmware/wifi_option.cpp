#include "firmware/wifi_option.h"

#include "firmware/string_expression.h"
#include "foundation/console_name.h"
#include "foundation/text_rules.h"

#include <QStringList>

namespace {

const QLatin1String WifiLinePrefix("OPTION WIFI "); // the command, and its line in OPTION LIST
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
// password item is stars; else the first whose password item is empty, as the board shows an open
// network's (a star for each character of none); 0 when none is either. Stars are tried first, so
// an SSID that ends in a comma is not cut there.
qsizetype CountAfterSsid(const QStringList &items)
{
    for (const qsizetype after : ItemsAfterSsid) {
        if (items.size() > after && AllStars(items.at(items.size() - after)))
            return after;
    }
    for (const qsizetype after : ItemsAfterSsid) {
        if (items.size() > after && items.at(items.size() - after).isEmpty())
            return after;
    }
    return 0;
}

} // namespace

const QLatin1String TcpServerPortCommand("OPTION TCP SERVER PORT 80, 20000");

SecretCommand WifiOptionCommand(const WifiOptionItems &items)
{
    const QLatin1String separator(", ");
    // A scanned name may hold bytes that are no UTF-8 (see NameBytes); the typed fields are text.
    const auto item = [](const QString &text) { return StringExpression(NameBytes(text)); };
    QString command = WifiLinePrefix + item(items.ssid) + separator;
    const qsizetype passwordAt = command.size();
    const QString password = item(items.password);
    command += password;
    // Nothing between the commas is no name given: the board keeps its own (PICO and its id), where
    // "" would leave it none. The country comes after the name's place.
    if (!items.serverName.isEmpty())
        command += separator + item(items.serverName);
    else if (items.ipAddress.isEmpty() && !items.countryCode.isEmpty())
        command += separator;
    if (!items.ipAddress.isEmpty())
        command += separator + item(items.ipAddress) + separator + item(items.mask) + separator +
                   item(items.gateway);
    if (!items.countryCode.isEmpty())
        command += separator + item(items.countryCode);
    return SecretCommand{command, passwordAt, password.size(), QStringLiteral("\"********\"")};
}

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
    // The board prints the SSID's bytes as they are, quotes and spaces too, and ", " after it.
    wifi.ssid = pieces.mid(0, first).join(QLatin1Char(','));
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
