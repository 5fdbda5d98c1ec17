#include "wifi/settings_validation.h"

#include <QStringList>

namespace {

constexpr int MaxSsidLength = 32;    // the Wi-Fi standard's limit for a network name
constexpr int MinPasswordLength = 8; // WPA passphrases are 8 to 63 characters
constexpr int MaxPasswordLength = 63;
constexpr int MaxServerNameLength = 31;
constexpr int DefaultServerNameLength = 16; // "PICO" and 12 hexadecimal digits

bool IsAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool IsAsciiDigit(QChar c)
{
    const ushort u = c.unicode();
    return u >= '0' && u <= '9';
}

bool IsUpperHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return IsAsciiDigit(c) || (u >= 'A' && u <= 'F');
}

// The command line reaches the board as console input in ISO-8859-1. A control character (CR, LF,
// Ctrl-C, backspace ...) would be acted on by the console instead of being stored, and a character
// with no 8-bit form would go out as "?", storing a different value than the one typed.
bool HasCharacterTheBoardCannotTake(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 32 || u == 127 || u > 0xFF)
            return true;
    }
    return false;
}

QString ValidateAddresses(const QString &serverName, const QString &ipAddress, const QString &mask,
                          const QString &gateway)
{
    if (ipAddress.isEmpty() || mask.isEmpty() || gateway.isEmpty())
        return QStringLiteral(
            "IP address, mask and gateway go together: fill in all three, or leave all three empty.");
    if (serverName.isEmpty())
        return QStringLiteral(
            "A server name is needed when an IP address is given (the name comes before the "
            "address in the command).");
    const qint64 ip = ParseDottedQuad(ipAddress);
    if (ip < 0)
        return QStringLiteral("The IP address is not valid (four numbers 0 to 255).");
    const qint64 maskValue = ParseDottedQuad(mask);
    if (maskValue < 0)
        return QStringLiteral("The mask is not valid (four numbers 0 to 255).");
    const qint64 gw = ParseDottedQuad(gateway);
    if (gw < 0)
        return QStringLiteral("The gateway is not valid (four numbers 0 to 255).");

    // The bits the mask leaves free must be one unbroken run at the low end, and neither run empty.
    const quint32 maskBits = quint32(maskValue);
    const quint32 host = ~maskBits;
    if (maskBits == 0 || host == 0 || (host & (host + 1)) != 0)
        return QStringLiteral("The mask must be like 255.255.255.0 (ones followed by zeros).");
    if ((quint32(ip) & maskBits) != (quint32(gw) & maskBits))
        return QStringLiteral("The gateway is not in the same network as the IP address and mask.");
    if (ip == gw)
        return QStringLiteral("The IP address and the gateway must be different.");
    const quint32 hostPart = quint32(ip) & host;
    if (hostPart == 0 || hostPart == host)
        return QStringLiteral("That IP address is the network or broadcast address of the subnet.");
    return QString();
}

} // namespace

QString ValidateSettings(const QString &ssid, const QString &password, const QString &serverName,
                         const QString &ipAddress, const QString &mask, const QString &gateway,
                         const QString &countryCode, const QString &comPort)
{
    if (comPort.isEmpty())
        return QStringLiteral("Choose the COM port of the Pico.");
    if (ssid.isEmpty())
        return QStringLiteral("The SSID is required.");
    if (ssid.size() > MaxSsidLength)
        return QStringLiteral("The SSID can be at most 32 characters.");
    // The items are sent between double quotes, and MMBasic has no way to escape one inside them.
    const QChar quote = QLatin1Char('"');
    if (ssid.contains(quote) || password.contains(quote) || serverName.contains(quote))
        return QStringLiteral("A double quote (\") cannot be used in these fields.");
    if (HasCharacterTheBoardCannotTake(ssid) || HasCharacterTheBoardCannotTake(password) ||
        HasCharacterTheBoardCannotTake(serverName))
        return QStringLiteral("The SSID, password and server name can only use characters the Pico can take "
                              "(no control characters, no characters outside Latin-1).");
    if (password.isEmpty())
        return QStringLiteral("The password is required.");
    if (password.size() < MinPasswordLength || password.size() > MaxPasswordLength)
        return QStringLiteral("A WPA password has 8 to 63 characters.");
    if (!serverName.isEmpty() && !IsValidServerName(serverName))
        return QStringLiteral(
            "The server name can use letters, digits and hyphens only, start with a letter, "
            "and be up to 31 characters.");
    // The command's items are positional: the country can only follow the three address items.
    if (ipAddress.isEmpty() && mask.isEmpty() && gateway.isEmpty()) {
        if (!countryCode.isEmpty())
            return QStringLiteral("A country can only be sent together with the name, IP address, mask and "
                                  "gateway (it is the last item in the command).");
        return QString();
    }
    return ValidateAddresses(serverName, ipAddress, mask, gateway);
}

qint64 ParseDottedQuad(const QString &text)
{
    if (text.count(QLatin1Char('.')) != 3)
        return -1;
    qint64 value = 0;
    const QStringList parts = text.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return -1;
        int partValue = 0;
        for (const QChar c : part) {
            if (!IsAsciiDigit(c))
                return -1;
            partValue = partValue * 10 + (c.unicode() - '0');
        }
        if (partValue > 255)
            return -1;
        value = value * 256 + partValue;
    }
    return value;
}

bool IsValidServerName(const QString &text)
{
    if (text.isEmpty() || text.size() > MaxServerNameLength)
        return false;
    for (const QChar c : text) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != QLatin1Char('-'))
            return false;
    }
    return IsAsciiLetter(text.at(0));
}

bool IsDefaultServerName(const QString &text)
{
    if (text.size() != DefaultServerNameLength || !text.startsWith(QLatin1String("PICO")))
        return false;
    for (qsizetype i = 4; i < text.size(); ++i) {
        if (!IsUpperHexDigit(text.at(i)))
            return false;
    }
    return true;
}
