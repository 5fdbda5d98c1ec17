#include "wifi/stored_settings_reader.h"

#include "foundation/form_facts.h"
#include "foundation/log_pane.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "wifi/settings_validation.h"

#include <QStringList>

namespace {

// OPTION LIST shows the stored settings as "OPTION WIFI ssid, ****, name[, ip, mask, gateway[, country]]",
// the items in the order the OPTION WIFI command takes them.
const QLatin1String SettingsLinePrefix("OPTION WIFI ");
constexpr int MaxSettingsFields = 8;

// The first line that starts with OPTION WIFI (any case) and holds a comma; empty when none does.
QString FindSettingsLine(const QString &optionList)
{
    const QStringList lines = SplitAtLf(RemoveCr(optionList));
    for (const QString &raw : lines) {
        const QString line = TrimSpaces(raw);
        if (line.left(SettingsLinePrefix.size()).toUpper() == SettingsLinePrefix &&
            line.contains(QLatin1Char(',')))
            return line;
    }
    return QString();
}

QString WithoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

} // namespace

void ReadStoredSettings(ToolContext &ctx, const QString &portName, const QString &optionList)
{
    ctx.state.wifiConfigured = 0;
    const QString line = FindSettingsLine(optionList);
    if (line.isEmpty()) {
        LogLine(ctx, QStringLiteral("The Pico on ") + portName +
                         QStringLiteral(
                             " has no Wi-Fi settings stored yet. Fill in the Wi-Fi boxes and press SEND "
                             "TO PICO; INSTALL TIMER stays greyed out until the Wi-Fi is set up."));
        return;
    }
    ctx.state.wifiConfigured = 1;

    const QStringList pieces = line.mid(SettingsLinePrefix.size()).split(QLatin1Char(','));
    const int n = int(qMin<qsizetype>(pieces.size(), MaxSettingsFields));
    // Index 0 stays unused so that field k is fields[k]. Spaces inside a value are dropped, as the
    // board stores none in these items; the SSID alone keeps them.
    QStringList fields(MaxSettingsFields + 1);
    for (int k = 1; k <= n; ++k)
        fields[k] = WithoutQuotes(TrimSpaces(pieces.at(k - 1))).remove(QLatin1Char(' '));

    Window &window = ctx.window;
    window.SetText(ControlId::ComboSsid, WithoutQuotes(TrimSpaces(pieces.at(0))));
    window.SetText(ControlId::FieldServerName, QString());
    window.SetText(ControlId::FieldIpAddress, QString());
    window.SetText(ControlId::FieldMask, QString());
    window.SetText(ControlId::FieldGateway, QString());
    SelectCountry(ctx, QString());

    // The board names itself PICO and its hexadecimal id when no name was set: not worth showing.
    if (n >= 3 && !IsDefaultServerName(fields[3]))
        window.SetText(ControlId::FieldServerName, fields[3]);
    if (n == 4)
        SelectCountry(ctx, fields[4].toUpper());
    if (n >= 6) {
        window.SetText(ControlId::FieldIpAddress, fields[4]);
        window.SetText(ControlId::FieldMask, fields[5]);
        window.SetText(ControlId::FieldGateway, fields[6]);
    }
    if (n == 7)
        SelectCountry(ctx, fields[7].toUpper());
    if (window.Text(ControlId::FieldMask).isEmpty())
        window.SetText(ControlId::FieldMask, QLatin1String(SuggestedMask));

    LogLine(ctx,
            QStringLiteral("Settings already stored on ") + portName +
                QStringLiteral(" have been filled in. The Pico does not show the password: type it again."));
}

int CountryItemIndex(const QStringList &items, const QString &code)
{
    if (code.isEmpty())
        return 0;
    for (int i = 1; i < items.size(); ++i) {
        if (items.at(i).left(CountryCodeLength) == code)
            return i;
    }
    return -1;
}

void SelectCountry(ToolContext &ctx, const QString &code)
{
    const int index = CountryItemIndex(ctx.window.Items(ControlId::ComboCountry), code);
    ctx.window.SelectItem(ControlId::ComboCountry, index < 0 ? 0 : index);
}
