#include "link/port_settings.h"

SerialSettings BoardPortSettings()
{
    return SerialSettings{115200, 1024};
}

SerialSettings ProbePortSettings()
{
    return SerialSettings{9600, 64};
}

QByteArray ConsoleBytes(const QString &text)
{
    // ISO-8859-1 is the tool's 8-bit code page: one byte is one character, lossless both ways.
    // A character outside the BMP is one character in two UTF-16 units: it goes as one "?".
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    }
    return bytes;
}
