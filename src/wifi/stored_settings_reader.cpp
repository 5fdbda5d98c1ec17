#include "wifi/stored_settings_reader.h"

#include "foundation/form_facts.h"
#include "foundation/log_pane.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "link/board_commands.h"
#include "wifi/settings_validation.h"

#include <QStringList>

namespace {

// OPTION LIST shows the stored settings as "OPTION WIFI ssid, ****, name[, ip, mask, gateway[, country]]",
// the items in the order the OPTION WIFI command takes them.
const QLatin1String SettingsLinePrefix(BoardCommand::OptionWifi);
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

StoredSettings ReadStoredSettings(ToolContext &ctx, const QString &portName, const QString &optionList)
{
    StoredSettings stored;
    const QString line = FindSettingsLine(optionList);
    if (line.isEmpty()) {
        LogStep(ctx,
                QStringLiteral("The Pico on ") + portName +
                    QStringLiteral(" has no Wi-Fi settings stored yet."),
                NextStep::FillInAndSend);
        return stored;
    }
    stored.present = true;

    const QStringList pieces = line.mid(SettingsLinePrefix.size()).split(QLatin1Char(','));
    const int n = int(qMin<qsizetype>(pieces.size(), MaxSettingsFields));
    // Index 0 stays unused so that field k is fields[k]. Spaces inside a value are dropped, as the
    // board stores none in these items; the SSID alone keeps them.
    QStringList fields(MaxSettingsFields + 1);
    for (int k = 1; k <= n; ++k)
        fields[k] = WithoutQuotes(TrimSpaces(pieces.at(k - 1))).remove(QLatin1Char(' '));

    stored.ssid = WithoutQuotes(TrimSpaces(pieces.at(0)));
    // The board names itself PICO and its hexadecimal id when no name was set: not worth showing.
    if (n >= 3 && !IsDefaultServerName(fields[3]))
        stored.serverName = fields[3];
    if (n == 4)
        stored.countryCode = fields[4].toUpper();
    if (n >= 6) {
        stored.ipAddress = fields[4];
        stored.mask = fields[5];
        stored.gateway = fields[6];
    }
    if (n == 7)
        stored.countryCode = fields[7].toUpper();

    LogLine(ctx,
            QStringLiteral("Settings already stored on ") + portName +
                QStringLiteral(" have been filled in. The Pico does not show the password: type it again."));
    return stored;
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
