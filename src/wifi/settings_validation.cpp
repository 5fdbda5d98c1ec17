#include "wifi/settings_validation.h"

#include "foundation/text_rules.h"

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

SettingsProblem Broken(SettingsField field, SettingsRule rule)
{
    SettingsProblem problem;
    problem.field = field;
    problem.rule = rule;
    return problem;
}

// The first character of the field the console cannot take; the password's by its place only, never
// with the character: a refusal is shown on screen, and a password's characters must not be.
SettingsProblem FieldCharacterRule(SettingsField field, const QString &text)
{
    const qsizetype first = FirstCharacterTheBoardCannotTake(text);
    if (first < 0)
        return SettingsProblem();
    const QString character = CharacterAt(text, first);
    SettingsProblem problem = Broken(field, IsControlCode(CodeOf(character)) ? SettingsRule::ControlCharacter
                                                                             : SettingsRule::NotAscii);
    problem.place = first + 1;
    if (field != SettingsField::Password)
        problem.character = character;
    return problem;
}

SettingsProblem CharacterRule(const SettingsForm &form)
{
    SettingsProblem broken = FieldCharacterRule(SettingsField::Ssid, form.ssid);
    if (!broken.Broken())
        broken = FieldCharacterRule(SettingsField::Password, form.password);
    if (!broken.Broken())
        broken = FieldCharacterRule(SettingsField::ServerName, form.serverName);
    return broken;
}

SettingsProblem ValidateAddresses(const SettingsForm &form)
{
    if (form.ipAddress.isEmpty() || form.mask.isEmpty() || form.gateway.isEmpty())
        return Broken(SettingsField::IpAddress, SettingsRule::NotTogether);
    if (form.serverName.isEmpty())
        return Broken(SettingsField::ServerName, SettingsRule::Missing);
    const qint64 ip = ParseDottedQuad(form.ipAddress);
    if (ip < 0)
        return Broken(SettingsField::IpAddress, SettingsRule::NotDottedQuad);
    const qint64 maskValue = ParseDottedQuad(form.mask);
    if (maskValue < 0)
        return Broken(SettingsField::Mask, SettingsRule::NotDottedQuad);
    const qint64 gw = ParseDottedQuad(form.gateway);
    if (gw < 0)
        return Broken(SettingsField::Gateway, SettingsRule::NotDottedQuad);

    // The bits the mask leaves free must be one unbroken run at the low end, and neither run empty.
    const quint32 maskBits = quint32(maskValue);
    const quint32 host = ~maskBits;
    if (maskBits == 0 || host == 0 || (host & (host + 1)) != 0)
        return Broken(SettingsField::Mask, SettingsRule::NotAMask);
    if ((quint32(ip) & maskBits) != (quint32(gw) & maskBits))
        return Broken(SettingsField::Gateway, SettingsRule::OutsideNetwork);
    if (ip == gw)
        return Broken(SettingsField::IpAddress, SettingsRule::SameAsGateway);
    const quint32 hostPart = quint32(ip) & host;
    if (hostPart == 0 || hostPart == host)
        return Broken(SettingsField::IpAddress, SettingsRule::NetworkOrBroadcast);
    return SettingsProblem();
}

} // namespace

SettingsProblem ValidateSettings(const SettingsForm &form)
{
    if (form.comPort.isEmpty())
        return Broken(SettingsField::ComPort, SettingsRule::Missing);
    if (form.ssid.isEmpty())
        return Broken(SettingsField::Ssid, SettingsRule::Missing);
    if (form.ssid.size() > MaxSsidLength)
        return Broken(SettingsField::Ssid, SettingsRule::TooLong);
    // The items are sent between double quotes, and MMBasic has no way to escape one inside them.
    const QChar quote = QLatin1Char('"');
    if (form.ssid.contains(quote) || form.serverName.contains(quote))
        return Broken(SettingsField::SsidAndServerName, SettingsRule::DoubleQuote);
    if (form.password.contains(quote)) {
        SettingsProblem problem = Broken(SettingsField::Password, SettingsRule::DoubleQuote);
        problem.place = form.password.left(form.password.indexOf(quote)).toUcs4().size() + 1;
        return problem;
    }
    const SettingsProblem unsendable = CharacterRule(form);
    if (unsendable.Broken())
        return unsendable;
    if (form.password.isEmpty())
        return Broken(SettingsField::Password, SettingsRule::Missing);
    if (form.password.size() < MinPasswordLength || form.password.size() > MaxPasswordLength)
        return Broken(SettingsField::Password, SettingsRule::WrongLength);
    if (!form.serverName.isEmpty() && !IsValidServerName(form.serverName))
        return Broken(SettingsField::ServerName, SettingsRule::NotAName);
    // The command's items are positional: the board takes the country after the name (and after
    // the addresses when there are any), and an empty name item would leave it no name.
    if (form.ipAddress.isEmpty() && form.mask.isEmpty() && form.gateway.isEmpty()) {
        if (!form.countryCode.isEmpty() && form.serverName.isEmpty())
            return Broken(SettingsField::Country, SettingsRule::NeedsServerName);
        return SettingsProblem();
    }
    return ValidateAddresses(form);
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
