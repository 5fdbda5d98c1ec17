#include "wifi/settings_form.h"

#include "foundation/form_facts.h"
#include "foundation/selected_port.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"

namespace {

QString SelectedCountryCode(const ToolContext &ctx)
{
    const int index = ctx.window.SelectedIndex(ControlId::ComboCountry);
    const QStringList items = ctx.window.Items(ControlId::ComboCountry);
    // Item 0 is "None (not sent)".
    if (index <= 0 || index >= items.size())
        return QString();
    return items.at(index).left(CountryCodeLength);
}

} // namespace

SettingsForm ReadSettingsForm(const ToolContext &ctx)
{
    const Window &window = ctx.window;
    SettingsForm form;
    form.ssid = TrimSpaces(window.Text(ControlId::ComboSsid));
    form.password = window.Text(ControlId::FieldPassword);
    form.serverName = TrimSpaces(window.Text(ControlId::FieldServerName));
    form.ipAddress = TrimSpaces(window.Text(ControlId::FieldIpAddress));
    form.mask = TrimSpaces(window.Text(ControlId::FieldMask));
    form.gateway = TrimSpaces(window.Text(ControlId::FieldGateway));
    // The mask field comes filled in as a suggestion for a fixed address. Left as it is with no
    // address and no gateway, it is not a request for one: otherwise the simplest send, SSID and
    // password alone, would be refused for a field the user never touched.
    if (form.ipAddress.isEmpty() && form.gateway.isEmpty() && form.mask == QLatin1String(SuggestedMask))
        form.mask.clear();
    form.countryCode = SelectedCountryCode(ctx);
    form.comPort = SelectedPortName(ctx);
    return form;
}
