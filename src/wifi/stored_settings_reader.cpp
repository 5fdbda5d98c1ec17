/*
 * Turns the OPTION WIFI line a board listed into plain settings, logging what was found, and
 * separately finds the item of a country list that belongs to a stored code.
 */
#include "wifi/stored_settings_reader.h"

#include "foundation/console_name.h"
#include "foundation/form_facts.h"
#include "foundation/log_text.h"
#include "foundation/tool_context.h"
#include "wifi/settings_validation.h"

#include <QStringList>

StoredSettings ReadStoredSettings(ToolContext &ctx, const QString &portName, const WifiLine &wifi)
{
    StoredSettings stored;
    if (!wifi.Present()) {
        LogStep(ctx,
                QStringLiteral("The Pico on ") + portName +
                    QStringLiteral(" has no Wi-Fi settings stored yet."),
                NextStep::FillInAndSend);
        return stored;
    }
    stored.present = true;
    stored.ssid = NameFromConsole(wifi.ssid);
    // The board names itself PICO and its hexadecimal id when no name was set: not worth showing.
    if (!IsDefaultServerName(wifi.serverName))
        stored.serverName = wifi.serverName;
    // The three addresses are taken together or left empty together.
    if (wifi.addressesShown) {
        stored.ipAddress = wifi.ipAddress;
        stored.mask = wifi.mask;
        stored.gateway = wifi.gateway;
    }
    // The case matters: CountryItemIndex compares codes exactly, so "de" would miss an item
    // starting with "DE".
    if (wifi.countryShown)
        stored.countryCode = wifi.countryCode.toUpper();

    LogStep(ctx, QStringLiteral("Settings already stored on ") + portName, NextStep::PasswordNotShown);
    return stored;
}

int CountryItemIndex(const QStringList &items, const QString &code)
{
    if (code.isEmpty())
        return 0;
    // Item 0 stands for no country, so the search starts at 1; the first item beginning with the
    // code wins.
    for (int i = 1; i < items.size(); ++i) {
        if (items.at(i).left(CountryCodeLength) == code)
            return i;
    }
    return -1;
}
