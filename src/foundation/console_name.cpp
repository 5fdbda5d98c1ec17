#include "foundation/console_name.h"

#include <QStringDecoder>

QString NameFromConsole(const QString &consoleText)
{
    bool plain = true;
    for (const QChar c : consoleText) {
        if (c.unicode() > 0xFF)
            return consoleText; // not console text
        plain = plain && c.unicode() < 0x80;
    }
    if (plain)
        return consoleText;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(consoleText.toLatin1());
    return utf8.hasError() ? consoleText : decoded;
}

QString ConsoleTextOf(const QString &name)
{
    return QString::fromLatin1(name.toUtf8());
}
