#pragma once

#include <QString>

// A network name between the tool and the board's console. The console's text holds one character
// per byte (ISO-8859-1), and names travel as their bytes: access points broadcast UTF-8 as a rule,
// and the tool stores the UTF-8 of what the user typed.

// The name a console text's bytes spell: decoded as UTF-8 where they are valid UTF-8, otherwise as
// they came (one character per byte).
QString NameFromConsole(const QString &consoleText);
// The console text of a name's UTF-8 bytes, as the board prints them back once stored.
QString ConsoleTextOf(const QString &name);
