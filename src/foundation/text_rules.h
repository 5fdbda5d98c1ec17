#pragma once

#include <QString>
#include <QStringList>

constexpr char CarriageReturn = 0x0D; // ends a line alone (the console) or before a line feed

// Text rules shared by every subsystem. Only the space character (code 32) is trimmed, never tabs.
QString TrimSpaces(const QString &text);
QString TrimTrailingSpaces(const QString &text);
// Splitting at LF gives (number of LF + 1) pieces; empty pieces are kept.
QStringList SplitAtLf(const QString &text);
QString RemoveCr(const QString &text);
// The integer value of a text: leading spaces and tabs skipped, an optional sign, then "$" and
// hexadecimal digits, "%" and binary digits, or decimal digits, up to the first character that does
// not belong. No digits give 0.
qint64 IntegerValue(const QString &text);
// A text in double quotes, as the board's commands take names and settings.
QString QuoteText(const QString &text);
