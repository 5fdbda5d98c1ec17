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
// The 32-bit address (first number in the top byte), or -1 for text that is not a dotted quad.
qint64 ParseDottedQuad(const QString &text);
// The address as a dotted quad, "192.168.4.23", its top byte first.
QString DottedQuadText(quint32 address);
// A board that has joined a network has an address of its own: 0.0.0.0 means none yet, and
// 224.0.0.0 to 255.255.255.255 (multicast, reserved, broadcast) is never a host's address.
bool IsUnicastAddress(qint64 address);

// Where `part` ends when it stands in `text` from `from` on, with any line ends (CR, LF) between its
// characters skipped: a board that wraps its echo of a long line puts them anywhere in it. -1 when
// it does not stand there.
qsizetype MatchAcrossLineEnds(const QString &text, qsizetype from, QStringView part);
// The first place, from `from` on, where `part` stands so; start and end -1 when there is none.
struct TextSpan {
    qsizetype start = -1;
    qsizetype end = -1;
};
TextSpan FindAcrossLineEnds(const QString &text, QStringView part, qsizetype from = 0);
