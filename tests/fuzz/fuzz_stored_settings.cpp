// Any OPTION LIST reply: reading the stored settings never crashes, the form's wifiConfigured ends
// as the reply says, and the form fields filled from it hold no line break (they came from one line
// of the reply).
#include "firmware/wifi_option.h"
#include "support/tool_fixture.h"
#include "wifi/stored_settings_reader.h"
#include "window_logic/window_form.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString optionList = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    ToolFixture f;
    for (const char *item : {"(none)", "DE Germany", "GB United Kingdom", "US United States"})
        f.window.AddItem(ControlId::ComboCountry, QString::fromLatin1(item));
    const StoredSettings stored = ReadStoredSettings(f.ctx.tool, "COM3", FindWifiLine(optionList));
    f.ctx.state.wifiConfigured = !stored.present; // any stale value must be replaced
    FillFormFromStored(f.ctx, stored);
    if (f.ctx.state.wifiConfigured != stored.present)
        std::abort();
    for (ControlId id : {ControlId::ComboSsid, ControlId::FieldServerName, ControlId::FieldIpAddress,
                         ControlId::FieldMask, ControlId::FieldGateway}) {
        const QString text = f.window.Text(id);
        if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
            std::abort();
    }
    if (f.window.SelectedIndex(ControlId::ComboCountry) < 0 && f.ctx.state.wifiConfigured)
        std::abort();
    if (f.window.Log().size() != 1)
        std::abort();
    return 0;
}
