/*
 * Builds the OPTION WIFI line from the form; the form's validation measures this same text against
 * the line limit.
 */
#include "wifi/wifi_command.h"

#include "firmware/wifi_option.h"
#include "wifi/settings_form.h"
#include "wifi/settings_validation.h"

SecretCommand WifiCommandFor(const SettingsForm &form)
{
    WifiOptionItems items{form.ssid, form.password, form.serverName, {}, {}, {}, form.countryCode};
    // An empty IP address leaves out the mask and gateway too.
    if (!form.ipAddress.isEmpty()) {
        items.ipAddress = CanonicalAddress(form.ipAddress);
        items.mask = CanonicalAddress(form.mask);
        items.gateway = CanonicalAddress(form.gateway);
    }
    return WifiOptionCommand(items);
}
