#pragma once

#include "link/console_text.h"

#include <QByteArray>
#include <QString>

// Bytes the board printed, as the console reads them into text in one read (terminal sequences
// dropped, one character per byte).
inline QString ConsoleTextOfBytes(const QByteArray &bytes)
{
    QString text;
    ConsoleTextState state;
    AppendConsoleBytes(text, bytes.constData(), bytes.size(), state);
    return text;
}
