#include "foundation/shown_name.h"

#include "foundation/console_name.h"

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
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const int kept = KeptByteAt(name, i);
        if (IsControl(c) || kept >= 0)
            shown += QStringLiteral("\\x") + QString::number(kept >= 0 ? kept : c.unicode(), 16)
                                                 .toUpper()
                                                 .rightJustified(2, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}
