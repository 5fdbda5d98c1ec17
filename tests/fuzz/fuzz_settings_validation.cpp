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
        "The SSID can be at most 32 bytes (a plain ASCII character takes one, an accented or other letter 2 "
        "to "
        "4).",
        "The password is required.",
        "A WPA password has 8 to 63 bytes (a plain ASCII character takes one, an accented or other letter 2 "
        "to "
        "4).",
        "The server name can use letters, digits and hyphens only, start with a letter, and be up to 27 "
        "characters (the Pico keeps 28 bytes for it).",
        "The SSID contains the control character U+0000, which the Pico cannot store (it keeps its settings "
        "as "
        "text that ends at a zero byte).",
        "The SSID has too many characters that are typed to the Pico as CHR$(n) (double quotes, control "
        "characters, letters beyond plain ASCII): the OPTION WIFI line would be longer than the 254 "
        "characters "
        "the Pico's console takes. Use fewer of them.",
        "The password has too many characters that are typed to the Pico as CHR$(n) (double quotes, control "
        "characters, letters beyond plain ASCII): the OPTION WIFI line would be longer than the 254 "
        "characters "
        "the Pico's console takes. Use fewer of them.",
    };
    return messages;
}

// The message with a part of its own: the place of the password's zero character, never the
// characters around it.
bool IsPlaceMessage(const QString &message)
{
    static const QRegularExpression passwordRule(
        R"re(^The password's [1-9][0-9]*(st|nd|rd|th) character is the control character U\+0000, which the )re"
        R"re(Pico cannot store \(it keeps its settings as text that ends at a zero byte\)\.$)re");
    return passwordRule.match(message).hasMatch();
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
    const QString message = SettingsProblemText(problem);
    if (message.isEmpty() != !problem.Broken())
        std::abort();
    if (!message.isEmpty() && !Messages().contains(message) && !IsPlaceMessage(message))
        std::abort();
    return 0;
}
