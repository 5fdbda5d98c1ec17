// The form rules on any eight fields (the input split at zero bytes into SSID, password, server
// name, IP address, mask, gateway, country code, COM port): ValidateSettings names a field exactly
// when it names a broken rule, its words are empty for a kept form and otherwise one of their own
// messages (never with a character of the password), and ParseDottedQuad stays in -1..2^32-1 and
// reads back what it wrote.
#include "foundation/text_rules.h"
#include "wifi/settings_problem_text.h"
#include "wifi/settings_validation.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

const QSet<QString> &Messages()
{
    static const QSet<QString> messages{
        "IP address, mask and gateway go together: fill in all three, or leave all three empty.",
        "A server name is needed when an IP address is given (the name comes before the address in the "
        "command).",
        "The IP address is not valid (four numbers 0 to 255).",
        "The mask is not valid (four numbers 0 to 255).",
        "The gateway is not valid (four numbers 0 to 255).",
        "The mask must be like 255.255.255.0 (ones followed by zeros).",
        "The gateway is not in the same network as the IP address and mask.",
        "The IP address and the gateway must be different.",
        "That IP address is the network or broadcast address of the subnet.",
        "Choose the COM port of the Pico.",
        "The SSID is required.",
        "The SSID can be at most 32 characters.",
        "A double quote (\") cannot be used in these fields.",
        "The password is required.",
        "A WPA password has 8 to 63 characters.",
        "The server name can use letters, digits and hyphens only, start with a letter, and be up to 27 "
        "characters (the Pico keeps 28 bytes for it).",
        "A country needs a server name too (the Pico takes the country after the name).",
    };
    return messages;
}

// The messages with a part of their own: the field and the character it cannot take; for the
// password, only the rule and the place, never the character.
bool IsCharacterMessage(const QString &message)
{
    static const QRegularExpression passwordRule(
        R"re(^The password's [1-9][0-9]*(st|nd|rd|th) character is ((a control character|not plain ASCII): )re"
        R"re(the Pico's console cannot take it\. Use only plain letters, digits and punctuation \(ASCII\)\.|)re"
        R"re(a double quote, which cannot be used in it \(the password is sent between double quotes\)\.)$)re");
    if (passwordRule.match(message).hasMatch())
        return true;
    const bool field =
        message.startsWith("The SSID contains ") || message.startsWith("The server name contains ");
    return field && message.endsWith(", which the Pico's console cannot take. Use only plain letters, digits "
                                     "and punctuation (ASCII).");
}

void CheckDottedQuad(const QString &text)
{
    const qint64 value = ParseDottedQuad(text);
    if (value < -1 || value > 0xFFFFFFFFLL)
        std::abort();
    if (value < 0)
        return;
    const QString canonical = QStringLiteral("%1.%2.%3.%4")
                                  .arg((value >> 24) & 0xFF)
                                  .arg((value >> 16) & 0xFF)
                                  .arg((value >> 8) & 0xFF)
                                  .arg(value & 0xFF);
    if (ParseDottedQuad(canonical) != value)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // UTF-8, so that characters outside Latin-1 reach the rules too.
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList fields = input.split(QChar(0));
    while (fields.size() < 8)
        fields.append(QString());
    for (const QString &field : fields)
        CheckDottedQuad(field);
    const SettingsProblem problem = ValidateSettings(
        SettingsForm{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]});
    if (problem.Broken() != (problem.field != SettingsField::None))
        std::abort();
    if (problem.field == SettingsField::Password && !problem.character.isEmpty())
        std::abort();
    const QString message = SettingsProblemText(problem);
    if (message.isEmpty() != !problem.Broken())
        std::abort();
    if (!message.isEmpty() && !Messages().contains(message) && !IsCharacterMessage(message))
        std::abort();
    return 0;
}
