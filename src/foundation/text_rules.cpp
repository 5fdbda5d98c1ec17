/*
 * Trims, splits, parses and searches text by fixed rules that do not depend on the locale.
 * IntegerValue is lenient and takes what digits it finds, while ParseDottedQuad turns down the
 * whole text with -1 at the first error; both read digits through DigitValue. FindAcrossLineEnds
 * tries MatchAcrossLineEnds at each possible start.
 */
#include "foundation/text_rules.h"

QString TrimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    // Stopping at first rather than 0 keeps the length from going negative when the text is all
    // spaces.
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString TrimTrailingSpaces(const QString &text)
{
    qsizetype last = text.size();
    while (last > 0 && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.left(last);
}

QStringList SplitAtLf(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

QString RemoveCr(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(CarriageReturn));
    return result;
}

static int DigitValue(QChar c, int base)
{
    const ushort u = c.unicode();
    int value = -1;
    if (u >= '0' && u <= '9')
        value = u - '0';
    else if (u >= 'a' && u <= 'f')
        value = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        value = u - 'A' + 10;
    // A digit too large for the base counts as no digit, so "%102" is read as binary 10, giving 2.
    return value >= 0 && value < base ? value : -1;
}

// Reads blanks, a sign, a base mark ($ for hex, % for binary) and digits, in that order, and
// ignores whatever follows: "-$1F;" gives -31. Text without digits gives 0, the same as a real
// zero.
qint64 IntegerValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && text.at(i) == QLatin1Char('%')) {
        base = 2;
        ++i;
    }
    // Unsigned arithmetic wraps instead of overflowing on absurdly long digit runs.
    quint64 value = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(text.at(i), base);
        if (digit < 0)
            break;
        value = value * quint64(base) + quint64(digit);
    }
    return negative ? qint64(0 - value) : qint64(value);
}

QString QuoteText(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString DottedQuadText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

qint64 ParseDottedQuad(const QString &text)
{
    if (text.count(QLatin1Char('.')) != 3)
        return -1;
    qint64 value = 0;
    const QStringList parts = text.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        // Three digits at most keep partValue within 999, so it cannot overflow before the range
        // test. Leading zeros are taken as decimal: "010" is 10.
        if (part.isEmpty() || part.size() > 3)
            return -1;
        int partValue = 0;
        for (const QChar c : part) {
            const int digit = DigitValue(c, 10);
            if (digit < 0)
                return -1;
            partValue = partValue * 10 + digit;
        }
        if (partValue > 255)
            return -1;
        value = value * 256 + partValue;
    }
    return value;
}

bool IsUnicastAddress(qint64 address)
{
    constexpr qint64 FirstMulticast = qint64(224) << 24;
    return address > 0 && address < FirstMulticast;
}

namespace {

bool IsLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

// Returns the position just past the match, or -1. The part "AB" matches "A\r\nB" from 0 and gives
// 4; line ends after the last matched character are not included.
qsizetype MatchAcrossLineEnds(const QString &text, qsizetype from, QStringView part)
{
    qsizetype i = from;
    for (qsizetype k = 0; k < part.size(); ++k) {
        // Line ends are skipped only between characters of the part, never before its first, so a
        // match starts exactly at from. Where the part itself has a line end, the text must have
        // the same one there.
        if (k > 0 && !IsLineEnd(part.at(k))) {
            while (i < text.size() && IsLineEnd(text.at(i)))
                ++i;
        }
        if (i >= text.size() || text.at(i) != part.at(k))
            return -1;
        ++i;
    }
    return i;
}

TextSpan FindAcrossLineEnds(const QString &text, QStringView part, qsizetype from)
{
    // An empty part has no first character for the search below to look for.
    if (part.isEmpty())
        return {};
    for (qsizetype start = text.indexOf(part.at(0), from); start >= 0;
         start = text.indexOf(part.at(0), start + 1)) {
        const qsizetype end = MatchAcrossLineEnds(text, start, part);
        if (end >= 0)
            return {start, end};
    }
    return {};
}
