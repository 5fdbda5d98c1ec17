/*
 * Decoding walks the bytes once: at each byte from 0x80 up, SequenceLength decides whether a whole
 * sequence is decoded or that one byte is kept as a lone surrogate. Encoding goes the other way:
 * KeptByteAt picks out the kept bytes, and the text between them goes through toUtf8. Both
 * directions rely on the same range above KeptBytesBase.
 */
#include "foundation/console_name.h"

namespace {

constexpr char16_t KeptBytesBase = 0xDC00; // bytes 0x80 to 0xFF as U+DC80 to U+DCFF

// The length of the valid UTF-8 sequence at bytes[at], or 0 when none starts there. Overlong forms,
// surrogates and code points past U+10FFFF are not valid: they would not come back as these bytes.
int SequenceLength(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&bytes](qsizetype i) { return quint8(bytes.at(i)); };
    const quint8 lead = byte(at);
    int length = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so the overlong test below needs
    // lengths 3 and 4 only.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads length - 1 bytes past the lead without a bounds
    // check.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const quint8 next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

int KeptByteAt(const QString &name, qsizetype at)
{
    const char16_t code = name.at(at).unicode();
    if (code < KeptBytesBase + 0x80 || code > KeptBytesBase + 0xFF)
        return -1;
    // U+1F480 is stored as D83D DC80; without this test its second half would pass for the kept
    // byte 0x80.
    if (at > 0 && name.at(at - 1).isHighSurrogate())
        return -1;
    return int(code - KeptBytesBase);
}

QString NameFromConsole(const QString &consoleText)
{
    for (const QChar c : consoleText) {
        if (c.unicode() > 0xFF)
            return consoleText; // not console text
    }
    const QByteArray bytes = consoleText.toLatin1();
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const quint8 byte = quint8(bytes.at(at));
        if (byte < 0x80) {
            name += QChar(byte);
            ++at;
            continue;
        }
        const int length = SequenceLength(bytes, at);
        if (length == 0) {
            // Only one byte is consumed, so the next gets its own chance: E9 41 becomes U+DCE9 and
            // then "A".
            name += QChar(char16_t(KeptBytesBase + byte));
            ++at;
            continue;
        }
        name += QString::fromUtf8(bytes.constData() + at, length);
        at += length;
    }
    return name;
}

QByteArray NameBytes(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    // The extra pass at i == size flushes the text after the last kept byte.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const int kept = i < name.size() ? KeptByteAt(name, i) : -1;
        if (i < name.size() && kept < 0)
            continue;
        bytes += name.mid(runStart, i - runStart).toUtf8();
        if (kept >= 0)
            bytes += char(kept);
        runStart = i + 1;
    }
    return bytes;
}

QString ConsoleTextOf(const QString &name)
{
    return QString::fromLatin1(NameBytes(name));
}
