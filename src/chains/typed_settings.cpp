/*
 * Makes one form out of typed text, whichever front end it came from.
 */
#include "chains/typed_settings.h"

#include "foundation/text_rules.h"

QString TypedPortName(const PortNames &portNames, const QString &typed)
{
    return portNames.Normalise(TrimSpaces(typed));
}

SettingsForm BuildSettingsForm(const PortNames &portNames, const TypedSettings &typed)
{
    SettingsForm form;
    form.comPort = TypedPortName(portNames, typed.comPort);
    form.ssid = TrimSpaces(typed.ssid);
    form.password = typed.password;
    form.serverName = TrimSpaces(typed.serverName);
    form.ipAddress = TrimSpaces(typed.ipAddress);
    form.mask = TrimSpaces(typed.mask);
    form.gateway = TrimSpaces(typed.gateway);
    form.countryCode = TrimSpaces(typed.countryCode);
    // Runs once address and mask are both in the form: the command line fills in the suggested
    // mask even when no address was given.
    DropUnusedSuggestedMask(form);
    return form;
}
