// OPTION WIFI as the firmware checks and stores it: the items' count, the lengths, the addresses, the
// country, then the settings and a restart.
#include "sim/simulated_board.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <optional>

namespace {
constexpr int MaxKeyLength = 63;        // SSID and password (WPA keys)
constexpr int MaxHostnameLength = 31;   // the longest server name the firmware takes
constexpr qsizetype CountryItemOf4 = 3; // SSID, password, server name, country
constexpr qsizetype CountryItemOf7 = 6; // ... IP address, mask, gateway, country

// One item of the command: its value (one character a byte, as the console prints it), and whether
// anything stood there at all (the firmware takes `""` as a server name given empty, an item left out
// as none given).
struct Item {
    QString value;
    bool given = false;
};

// The item texts between commas outside double quotes and brackets (CHR$(44) is no separator).
QStringList SplitAtCommas(const QString &text)
{
    QStringList pieces(QString{});
    bool quoted = false;
    int depth = 0;
    for (QChar c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')')
            --depth;
        if (c == ',' && !quoted && depth == 0)
            pieces.append(QString());
        else
            pieces.last() += c;
    }
    return pieces;
}

// A string expression as the firmware evaluates an OPTION WIFI item: quoted strings (a string left
// open at the line's end runs to it) and CHR$(n), 0 to 255, joined with "+", spaces around each. A
// bare word is a numeric variable; anything else is not an expression of these.
std::optional<QString> EvaluateString(const QString &text, QString &error)
{
    static const QRegularExpression chr(R"(^CHR\$\s*\(\s*(\d+)\s*\))",
                                        QRegularExpression::CaseInsensitiveOption);
    QString value;
    qsizetype at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && text[at] == ' ')
            ++at;
    };
    for (;;) {
        skipSpaces();
        if (at < text.size() && text[at] == '"') {
            const qsizetype close = text.indexOf('"', at + 1);
            const qsizetype end = close < 0 ? text.size() : close;
            value += text.mid(at + 1, end - at - 1);
            at = close < 0 ? end : end + 1;
        } else if (const QRegularExpressionMatch match = chr.match(QStringView(text).mid(at));
                   match.hasMatch()) {
            const int code = match.captured(1).toInt();
            if (code > 255) {
                error = QString("%1 is invalid (valid is 0 to 255)").arg(code);
                return std::nullopt;
            }
            value += QChar(code);
            at += match.capturedLength();
        } else {
            error = at < text.size() && text[at].isLetter() ? "Expected a string" : "Invalid syntax";
            return std::nullopt;
        }
        skipSpaces();
        if (at == text.size())
            return value;
        if (text[at] != '+') {
            error = "Invalid syntax";
            return std::nullopt;
        }
        ++at;
    }
}

// Each item evaluated; nothing between two commas (spaces at most) is an item not given.
std::optional<std::vector<Item>> ReadItems(const QString &text, QString &error)
{
    std::vector<Item> items;
    for (const QString &piece : SplitAtCommas(text)) {
        Item item;
        if (!piece.trimmed().isEmpty()) {
            const std::optional<QString> value = EvaluateString(piece, error);
            if (!value)
                return std::nullopt;
            item.value = *value;
            item.given = true;
        }
        items.push_back(item);
    }
    return items;
}

// One number of an address as lwIP's ip4addr_aton reads it: 0x... hexadecimal, 0... octal, else decimal.
bool ReadAddressPart(const QString &text, qsizetype &at, quint64 &value)
{
    if (at >= text.size() || !text[at].isDigit())
        return false;
    int base = 10;
    if (text[at] == '0') {
        base = 8;
        ++at;
        if (at < text.size() && (text[at] == 'x' || text[at] == 'X')) {
            base = 16;
            ++at;
        }
    }
    value = 0;
    for (; at < text.size(); ++at) {
        const int digit = QString("0123456789abcdef").indexOf(text[at].toLower());
        if (digit < 0 || digit >= base)
            break;
        value = std::min<quint64>(value * base + digit, 0x100000000ULL);
    }
    return true;
}

// lwIP's ip4addr_aton: "a.b.c.d", or fewer parts whose last fills the remaining bytes ("1.2.3" is
// 1.2.0.3); only white space may follow.
std::optional<quint32> ReadIpv4Address(const QString &text)
{
    std::vector<quint64> parts;
    qsizetype at = 0;
    for (;;) {
        quint64 value = 0;
        if (!ReadAddressPart(text, at, value))
            return std::nullopt;
        parts.push_back(value);
        if (at < text.size() && text[at] == '.' && parts.size() < 4) {
            ++at;
            continue;
        }
        break;
    }
    for (; at < text.size(); ++at) {
        if (!text[at].isSpace())
            return std::nullopt;
    }
    const quint64 lastLimit = parts.size() == 1 ? 0xFFFFFFFFULL : (1ULL << (8 * (5 - parts.size()))) - 1;
    quint64 address = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] > 0xFF)
            return std::nullopt;
        address |= parts[i] << (24 - 8 * i);
    }
    if (parts.back() > lastLimit)
        return std::nullopt;
    return quint32(address | parts.back());
}

// The firmware's country table; XX (and WW, and an empty item) is worldwide, which clears the country.
bool IsWifiCountry(const QString &code)
{
    static const QSet<QString> codes{
        "AU", "AT", "BE", "BR", "CA", "CL", "CN", "CO", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HK", "HU",
        "IS", "IN", "IL", "IT", "JP", "KE", "LV", "LI", "LT", "LU", "MY", "MT", "MX", "NL", "NZ", "NG", "NO",
        "PE", "PH", "PL", "PT", "SG", "SK", "SI", "ZA", "KR", "ES", "SE", "CH", "TW", "TH", "TR", "GB", "US"};
    return codes.contains(code.toUpper());
}

bool IsWorldwide(const QString &code)
{
    return code.isEmpty() || code.compare("WW", Qt::CaseInsensitive) == 0 ||
           code.compare("XX", Qt::CaseInsensitive) == 0;
}
} // namespace

QString SimulatedBoard::AddressAsPrinted(const QString &typed)
{
    const std::optional<quint32> address = ReadIpv4Address(typed);
    if (!address)
        return "0.0.0.0";
    return QString("%1.%2.%3.%4")
        .arg(*address >> 24)
        .arg((*address >> 16) & 0xFF)
        .arg((*address >> 8) & 0xFF)
        .arg(*address & 0xFF);
}

QString SimulatedBoard::StoredServerName(const WifiSettings &wifi) const
{
    if (wifi.emptyServerName)
        return QString();
    return wifi.serverName.isEmpty() ? DefaultServerName() : wifi.serverName;
}

void SimulatedBoard::ExecuteOptionWifi(const QString &arguments)
{
    if (knobs.refusesOptionWifi) {
        EmitError("Invalid argument");
        return;
    }
    const qsizetype count = SplitAtCommas(arguments).size();
    if (count != 2 && count != 3 && count != 4 && count != 6 && count != 7) {
        EmitError("Invalid syntax");
        return;
    }
    QString error;
    const std::optional<std::vector<Item>> read = ReadItems(arguments, error);
    if (!read) {
        EmitError(error);
        return;
    }
    const std::vector<Item> &items = *read;
    WifiSettings settings;
    settings.itemCount = int(count);
    settings.ssid = items[0].value;
    settings.password = items[1].value;
    if (settings.ssid.size() > MaxKeyLength) {
        EmitError("SSID too long, max 63 chars");
        return;
    }
    if (settings.password.size() > MaxKeyLength) {
        EmitError("Password too long, max 63 chars");
        return;
    }
    if (count >= 6) {
        settings.ipAddress = items[3].value;
        settings.mask = items[4].value;
        settings.gateway = items[5].value;
        const std::pair<const QString &, const char *> addresses[] = {
            {settings.ipAddress, "Invalid IP address"},
            {settings.mask, "Invalid mask address"},
            {settings.gateway, "Invalid gateway address"}};
        for (const auto &[address, error] : addresses) {
            if (!ReadIpv4Address(address)) {
                EmitError(error);
                return;
            }
        }
    }
    if (count >= 3 && items[2].given) {
        settings.serverName = items[2].value;
        settings.emptyServerName = settings.serverName.isEmpty();
        if (settings.serverName.size() > MaxHostnameLength) {
            EmitError("Hostname too long, max 31 chars");
            return;
        }
    }
    // The country is kept apart from the other settings: a command without one leaves it as it was;
    // worldwide (XX, WW or empty) is the firmware's "none", which OPTION LIST does not show.
    settings.country = options.wifi ? options.wifi->country : QString();
    if (count == 4 || count == 7) {
        const QString country = items[count == 4 ? CountryItemOf4 : CountryItemOf7].value;
        if (!IsWorldwide(country) && !IsWifiCountry(country)) {
            EmitError("Invalid WiFi country code");
            return;
        }
        settings.country = IsWorldwide(country) ? QString() : country.toUpper();
    }
    if (!knobs.keepsOldWifi)
        options.wifi = settings;
    BeginRestart();
}
