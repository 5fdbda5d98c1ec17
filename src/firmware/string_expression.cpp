/*
 * Writes bytes as MMBasic source text in one left-to-right pass, turning plain runs into quoted
 * pieces and each other byte into its own CHR$ term.
 */
#include "firmware/string_expression.h"

namespace {

constexpr char Quote = '"';                // MMBasic has no escape for it inside a quoted string
constexpr unsigned char FirstPlain = 0x20; // the line editor keeps 0x20 to 0x7E and drops the rest
constexpr unsigned char LastPlain = 0x7E;

bool GoesBetweenQuotes(char byte)
{
    const unsigned char code = static_cast<unsigned char>(byte);
    return code >= FirstPlain && code <= LastPlain && byte != Quote;
}

} // namespace

QString StringExpression(const QByteArray &bytes)
{
    // The loop would add nothing for no bytes, leaving no expression at all.
    if (bytes.isEmpty())
        return QStringLiteral("\"\"");
    QString expression;
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (!expression.isEmpty())
            expression += QLatin1Char('+');
        if (!GoesBetweenQuotes(bytes.at(at))) {
            // The cast keeps bytes above 127 positive where char is signed: 0xC3 gives 195, not
            // -61.
            expression += QStringLiteral("CHR$(") +
                          QString::number(static_cast<unsigned char>(bytes.at(at))) + QLatin1Char(')');
            ++at;
            continue;
        }
        const qsizetype start = at;
        // The byte at start has already passed, so the run is never empty.
        while (at < bytes.size() && GoesBetweenQuotes(bytes.at(at)))
            ++at;
        expression +=
            QLatin1Char(Quote) + QString::fromLatin1(bytes.mid(start, at - start)) + QLatin1Char(Quote);
    }
    return expression;
}
