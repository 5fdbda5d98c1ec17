/*
 * Puts a broken form rule into the sentence the user reads. The rule picks the sentence; where one
 * rule can be broken by several fields, a helper picks the words by field, and for a zero
 * character in the password also by its place. Nothing here checks the form or keeps state, and an
 * empty result stands for no problem, so a pair of rule and field without words looks like a form
 * in order.
 */
#include "wifi/settings_problem_text.h"

#include <QList>

namespace {

// 1st, 2nd, 3rd, 4th, ... 11th, 12th, 13th, ... 21st.
QString Ordinal(qsizetype n)
{
    // The last two digits come first because 11 to 13 keep "th" whatever their last digit: 112
    // leaves 12 and stays "112th", while 122 leaves 22 and becomes "122nd".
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

// The password is told by the place of its zero character, never with the text around it.
QString ZeroCharacterText(const SettingsProblem &problem)
{
    const QLatin1String cannotStore(
        ", which the Pico cannot store (it keeps its settings as text that ends at a "
        "zero byte).");
    // The place is printed as given, so it has to count from 1: place 3 reads "3rd character".
    if (problem.field == SettingsField::Password)
        return QStringLiteral("The password's ") + Ordinal(problem.place) +
               QStringLiteral(" character is the control character U+0000") + cannotStore;
    return QStringLiteral("The SSID contains the control character U+0000") + cannotStore;
}

QString LineTooLongText(SettingsField field)
{
    // Any field but the SSID is worded as the password here, so a further field under this rule
    // needs its own words.
    const QString which =
        field == SettingsField::Ssid ? QStringLiteral("The SSID") : QStringLiteral("The password");
    return which +
           QStringLiteral(
               " has too many characters that are typed to the Pico as CHR$(n) (double quotes, control "
               "characters, letters beyond plain ASCII): the OPTION WIFI line would be longer than the "
               "254 characters the Pico's console takes. Use fewer of them.");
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
    // Without a default, a compiler that checks enum switches can point out a new rule that has no
    // words yet.
    switch (problem.rule) {
    case SettingsRule::Kept:
        return QString();
    case SettingsRule::Missing:
        return MissingText(problem.field);
    case SettingsRule::TooLong:
        // The limits are written out in the text, so a changed limit must be changed here too.
        // Bytes count, not characters: 11 letters of 3 bytes make 33, one too many.
        return QStringLiteral(
            "The SSID can be at most 32 bytes (a plain ASCII character takes one, an accented "
            "or other letter 2 to 4).");
    case SettingsRule::WrongLength:
        return QStringLiteral(
            "A WPA password has 8 to 63 bytes (a plain ASCII character takes one, an accented "
            "or other letter 2 to 4).");
    case SettingsRule::ZeroCharacter:
        return ZeroCharacterText(problem);
    case SettingsRule::NotAName:
        return QStringLiteral(
            "The server name can use letters, digits and hyphens only, start with a letter, "
            "and be up to 27 characters (the Pico keeps 28 bytes for it).");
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
    case SettingsRule::LineTooLong:
        return LineTooLongText(problem.field);
    }
    // Reached only by a value outside the cases above.
    return QString();
}
