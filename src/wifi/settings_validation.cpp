#include "wifi/settings_validation.h"

#include "firmware/string_expression.h"
#include "foundation/console_name.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "wifi/wifi_command.h"

namespace {

// In bytes of UTF-8, as the radio and the firmware count them.
constexpr int MaxSsidLength = 32;    // the Wi-Fi standard's limit for a network name
constexpr int MinPasswordLength = 8; // WPA passphrases are 8 to 63 bytes; the firmware keeps at most 63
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

SettingsProblem Broken(SettingsField field, SettingsRule rule)
{
    SettingsProblem problem;
    problem.field = field;
    problem.rule = rule;
    return problem;
}

// Every other byte goes to the board as CHR$(n), but the firmware copies its settings as C strings,
// which end at a zero byte: the rest would be lost. The password's is told by its place only, never
// with the text around it.
SettingsProblem ZeroCharacterRule(const SettingsForm &form)
{
    const QChar zero(0);
    if (form.ssid.contains(zero))
        return Broken(SettingsField::Ssid, SettingsRule::ZeroCharacter);
    if (!form.password.contains(zero))
        return SettingsProblem();
    SettingsProblem problem = Broken(SettingsField::Password, SettingsRule::ZeroCharacter);
    problem.place = form.password.left(form.password.indexOf(zero)).toUcs4().size() + 1;
    return problem;
}

// Written as the console takes them (StringExpression), quotes, control characters and letters
// beyond ASCII grow the line to several characters a byte; past the line editor's limit the board
// would run the line cut short. Only the SSID and the password can grow so: the other items are
// plain ASCII by their own rules, and the longest line of them all plain is far below the limit.
SettingsProblem LineLengthRule(const SettingsForm &form)
{
    const SecretCommand command = WifiCommandFor(form);
    if (command.text.size() <= BoardCommand::LongestLine)
        return SettingsProblem();
    const qsizetype ssidLength = StringExpression(NameBytes(form.ssid)).size();
    return Broken(ssidLength > command.length ? SettingsField::Ssid : SettingsField::Password,
                  SettingsRule::LineTooLong);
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
    const SettingsProblem zero = ZeroCharacterRule(form);
    if (zero.Broken())
        return zero;
    if (NameBytes(form.ssid).size() > MaxSsidLength)
        return Broken(SettingsField::Ssid, SettingsRule::TooLong);
    if (form.password.isEmpty())
        return Broken(SettingsField::Password, SettingsRule::Missing);
    const qsizetype passwordBytes = form.password.toUtf8().size();
    if (passwordBytes < MinPasswordLength || passwordBytes > MaxPasswordLength)
        return Broken(SettingsField::Password, SettingsRule::WrongLength);
    if (!form.serverName.isEmpty() && !IsValidServerName(form.serverName))
        return Broken(SettingsField::ServerName, SettingsRule::NotAName);
    if (form.ipAddress.isEmpty() && form.mask.isEmpty() && form.gateway.isEmpty())
        return LineLengthRule(form);
    const SettingsProblem addresses = ValidateAddresses(form);
    return addresses.Broken() ? addresses : LineLengthRule(form);
}

QString CanonicalAddress(const QString &text)
{
    const qint64 value = ParseDottedQuad(text);
    return value < 0 ? text : DottedQuadText(quint32(value));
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
