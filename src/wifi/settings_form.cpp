/*
 * With no address or gateway, clears even a typed mask that equals the suggestion.
 */
#include "wifi/settings_form.h"

#include "foundation/form_facts.h"

void DropUnusedSuggestedMask(SettingsForm &form)
{
    if (form.ipAddress.isEmpty() && form.gateway.isEmpty() && form.mask == QLatin1String(SuggestedMask))
        form.mask.clear();
}
