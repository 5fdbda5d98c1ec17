#include "foundation/shown_name.h"

namespace {

bool IsControl(QChar c)
{
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

} // namespace

// "\xNN" rather than one replacement character (U+FFFD) for all: two names that differ only in their
// controls stay two names on the screen, and the shown text still tells which name it stands for.
QString ShownName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        if (IsControl(c))
            shown += QStringLiteral("\\x") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}
