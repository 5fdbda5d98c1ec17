#include "wifi/settings_problem_text.h"

#include <QList>

namespace {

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

// A control character would be invisible between quotes, so it is named by its code.
QString ShownCharacter(const SettingsProblem &problem)
{
    if (problem.rule == SettingsRule::ControlCharacter)
        return QStringLiteral("the control character U+") +
               QString::number(uint(problem.character.toUcs4().value(0)), 16)
                   .toUpper()
                   .rightJustified(4, QLatin1Char('0'));
    return QLatin1Char('"') + problem.character + QLatin1Char('"');
}

// The password is refused by the rule it breaks and the place where it breaks it, never with the
// character itself.
QString PasswordCharacterText(const SettingsProblem &problem)
{
    const QString what = problem.rule == SettingsRule::ControlCharacter
                             ? QStringLiteral("a control character")
                             : QStringLiteral("not plain ASCII");
    return QStringLiteral("The password's ") + Ordinal(problem.place) + QStringLiteral(" character is ") +
           what + QStringLiteral(": the Pico's console cannot take it.") + AsciiOnly;
}

QString CharacterText(const SettingsProblem &problem)
{
    if (problem.field == SettingsField::Password)
        return PasswordCharacterText(problem);
    const QString field =
        problem.field == SettingsField::Ssid ? QStringLiteral("The SSID") : QStringLiteral("The server name");
    return field + QStringLiteral(" contains ") + ShownCharacter(problem) +
           QStringLiteral(", which the Pico's console cannot take.") + AsciiOnly;
}

QString NotDottedQuadText(SettingsField field)
{
    switch (field) {
    case SettingsField::IpAddress:
        return QStringLiteral("The IP address is not valid (four numbers 0 to 255).");
    case SettingsField::Mask:
        return QStringLiteral("The mask is not valid (four numbers 0 to 255).");
    case SettingsField::Gateway:
        return QStringLiteral("The gateway is not valid (four numbers 0 to 255).");
    default:
        return QString(); // no other field holds an address
    }
}

QString MissingText(SettingsField field)
{
    switch (field) {
    case SettingsField::ComPort:
        return QStringLiteral("Choose the COM port of the Pico.");
    case SettingsField::Ssid:
        return QStringLiteral("The SSID is required.");
    case SettingsField::Password:
        return QStringLiteral("The password is required.");
    case SettingsField::ServerName: // only an address makes it required
        return QStringLiteral(
            "A server name is needed when an IP address is given (the name comes before the "
            "address in the command).");
    default:
        return QString(); // every other field may be left empty
    }
}

} // namespace

QString SettingsProblemText(const SettingsProblem &problem)
{
    switch (problem.rule) {
    case SettingsRule::Kept:
        return QString();
    case SettingsRule::Missing:
        return MissingText(problem.field);
    case SettingsRule::TooLong:
        return QStringLiteral("The SSID can be at most 32 characters.");
    case SettingsRule::WrongLength:
        return QStringLiteral("A WPA password has 8 to 63 characters.");
    case SettingsRule::DoubleQuote:
        if (problem.field == SettingsField::Password)
            return QStringLiteral("The password's ") + Ordinal(problem.place) +
                   QStringLiteral(" character is a double quote, which cannot be used in it (the password is "
                                  "sent between double quotes).");
        return QStringLiteral("A double quote (\") cannot be used in these fields.");
    case SettingsRule::ControlCharacter:
    case SettingsRule::NotAscii:
        return CharacterText(problem);
    case SettingsRule::NotAName:
        return QStringLiteral(
            "The server name can use letters, digits and hyphens only, start with a letter, "
            "and be up to 27 characters (the Pico keeps 28 bytes for it).");
    case SettingsRule::NeedsServerName:
        return QStringLiteral(
            "A country needs a server name too (the Pico takes the country after the name).");
    case SettingsRule::NotTogether:
        return QStringLiteral(
            "IP address, mask and gateway go together: fill in all three, or leave all three empty.");
    case SettingsRule::NotDottedQuad:
        return NotDottedQuadText(problem.field);
    case SettingsRule::NotAMask:
        return QStringLiteral("The mask must be like 255.255.255.0 (ones followed by zeros).");
    case SettingsRule::OutsideNetwork:
        return QStringLiteral("The gateway is not in the same network as the IP address and mask.");
    case SettingsRule::SameAsGateway:
        return QStringLiteral("The IP address and the gateway must be different.");
    case SettingsRule::NetworkOrBroadcast:
        return QStringLiteral("That IP address is the network or broadcast address of the subnet.");
    }
    return QString();
}
