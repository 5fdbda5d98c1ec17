#include "wifi/settings_validation.h"

#include "foundation/text_rules.h"

#include <QStringList>
#include <utility>

namespace {

constexpr int MaxSsidLength = 32;    // the Wi-Fi standard's limit for a network name
constexpr int MinPasswordLength = 8; // WPA passphrases are 8 to 63 characters
constexpr int MaxPasswordLength = 63;
// The firmware takes names up to 31 characters but keeps 28 bytes for the name, its closing zero
// included: the copy of a longer name runs into the static IP address stored after it.
constexpr int MaxServerNameLength = 27;
// The board names itself "PICO" and hexadecimal digits of its unique id: 11 on the firmware in use
// (PICOE6614104032), 12 on some older builds.
const QLatin1String DefaultServerNamePrefix("PICO");
constexpr int MinDefaultNameDigits = 11;
constexpr int MaxDefaultNameDigits = 12;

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

// MMBasic's line editor keeps printable ASCII only: it drops bytes above 0x7E or acts on them (0x80 to
// 0x9F are its function and editing keys, 0x7F rubs out), and control characters end or edit the
// line. Anything else would store a different value than the one typed, and an echo that no longer
// matches the password would let the rest of it reach the log unmasked.
bool IsConsoleCharacter(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}

// The index of the first character of text the console cannot take; -1 when there is none. Every
// character before it is printable ASCII, so its place in the text is its index plus one.
qsizetype FirstCharacterTheBoardCannotTake(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsConsoleCharacter(text.at(i)))
            return i;
    }
    return -1;
}

// The character at `index`, whole (both halves of a surrogate pair).
QString CharacterAt(const QString &text, qsizetype index)
{
    const bool pair =
        text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate();
    return text.mid(index, pair ? 2 : 1);
}

char32_t CodeOf(const QString &character)
{
    return character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                 : char32_t(character.at(0).unicode());
}

bool IsControlCode(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// A control character would be invisible between quotes, so it is named by its code.
QString ShownCharacter(const QString &character)
{
    const char32_t code = CodeOf(character);
    if (IsControlCode(code))
        return QStringLiteral("the control character U+") +
               QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QLatin1Char('"') + character + QLatin1Char('"');
}

// 1st, 2nd, 3rd, 4th, ... 11th, 12th, 13th, ... 21st.
QString Ordinal(qsizetype n)
{
    const qsizetype lastTwo = n % 100;
    const char *suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}

const QLatin1String AsciiOnly(" Use only plain letters, digits and punctuation (ASCII).");

// The password is refused by the rule it breaks and the place where it breaks it, never with the
// character itself: a refusal is shown on screen, and a password's characters must not be.
QString PasswordCharacterRule(const QString &password)
{
    const qsizetype first = FirstCharacterTheBoardCannotTake(password);
    if (first < 0)
        return QString();
    const QString what = IsControlCode(CodeOf(CharacterAt(password, first)))
                             ? QStringLiteral("a control character")
                             : QStringLiteral("not plain ASCII");
    return QStringLiteral("The password's ") + Ordinal(first + 1) + QStringLiteral(" character is ") + what +
           QStringLiteral(": the Pico's console cannot take it.") + AsciiOnly;
}

QString FieldCharacterRule(const char *field, const QString &text)
{
    const qsizetype first = FirstCharacterTheBoardCannotTake(text);
    if (first < 0)
        return QString();
    return QLatin1String(field) + QStringLiteral(" contains ") + ShownCharacter(CharacterAt(text, first)) +
           QStringLiteral(", which the Pico's console cannot take.") + AsciiOnly;
}

QString CharacterRule(const QString &ssid, const QString &password, const QString &serverName)
{
    QString broken = FieldCharacterRule("The SSID", ssid);
    if (broken.isEmpty())
        broken = PasswordCharacterRule(password);
    if (broken.isEmpty())
        broken = FieldCharacterRule("The server name", serverName);
    return broken;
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
    if (ssid.contains(quote) || serverName.contains(quote))
        return QStringLiteral("A double quote (\") cannot be used in these fields.");
    if (password.contains(quote))
        return QStringLiteral("The password's ") +
               Ordinal(password.left(password.indexOf(quote)).toUcs4().size() + 1) +
               QStringLiteral(" character is a double quote, which cannot be used in it (the password is "
                              "sent between double quotes).");
    const QString unsendable = CharacterRule(ssid, password, serverName);
    if (!unsendable.isEmpty())
        return unsendable;
    if (password.isEmpty())
        return QStringLiteral("The password is required.");
    if (password.size() < MinPasswordLength || password.size() > MaxPasswordLength)
        return QStringLiteral("A WPA password has 8 to 63 characters.");
    if (!serverName.isEmpty() && !IsValidServerName(serverName))
        return QStringLiteral(
            "The server name can use letters, digits and hyphens only, start with a letter, "
            "and be up to 27 characters (the Pico keeps 28 bytes for it).");
    // The command's items are positional: the board takes the country after the name (and after
    // the addresses when there are any), and an empty name item would leave it no name.
    if (ipAddress.isEmpty() && mask.isEmpty() && gateway.isEmpty()) {
        if (!countryCode.isEmpty() && serverName.isEmpty())
            return QStringLiteral("A country needs a server name too (the Pico takes the country after the "
                                  "name).");
        return QString();
    }
    return ValidateAddresses(serverName, ipAddress, mask, gateway);
}

QString CanonicalAddress(const QString &text)
{
    const qint64 value = ParseDottedQuad(text);
    if (value < 0)
        return text;
    return QStringLiteral("%1.%2.%3.%4")
        .arg((value >> 24) & 0xFF)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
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
    const qsizetype digits = text.size() - DefaultServerNamePrefix.size();
    if (digits < MinDefaultNameDigits || digits > MaxDefaultNameDigits ||
        !text.startsWith(DefaultServerNamePrefix))
        return false;
    for (qsizetype i = DefaultServerNamePrefix.size(); i < text.size(); ++i) {
        if (!IsUpperHexDigit(text.at(i)))
            return false;
    }
    return true;
}
