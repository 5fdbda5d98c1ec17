#pragma once

#include <QByteArray>
#include <QString>

// A network name between the tool and the board's console. The console's text holds one character
// per byte (ISO-8859-1), and names travel as their bytes: access points broadcast UTF-8 as a rule,
// and the tool stores the UTF-8 of what the user typed. A name is any bytes a router takes, though:
// a byte that is no part of valid UTF-8 (an old router's Latin-1 "é") is kept in the name as the
// lone surrogate U+DC80 to U+DCFF, which no typed text holds, so the name goes back to the board
// as the very bytes it came as.

// The name a console text's bytes spell: UTF-8 decoded, each byte outside a valid sequence kept.
QString NameFromConsole(const QString &consoleText);
// The bytes a name stands for: its UTF-8, and each kept byte as itself.
QByteArray NameBytes(const QString &name);
// The console text of a name's bytes, as the board prints them back once stored.
QString ConsoleTextOf(const QString &name);
// The byte name[at] stands for when it is a kept byte, or -1 when it is a character of its own (a low
// surrogate after a high one is half of a character beyond U+FFFF).
int KeptByteAt(const QString &name, qsizetype at);
