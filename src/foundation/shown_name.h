#pragma once

#include <QString>

// A name that came from the board (an SSID from WEB SCAN or OPTION LIST), as the tool shows it in
// the log, on the terminal and in the window's lists: each control character (C0 U+0000 to U+001F,
// DEL U+007F, C1 U+0080 to U+009F) as "\xNN", its code in two hex digits, and so each byte that was
// no part of valid UTF-8 (see NameFromConsole), every other character as it is. Access points broadcast any
// bytes, and a control sent raw to a terminal acts (rings, shifts its character set, starts an escape
// sequence) instead of showing. The name itself is kept apart from this: it is what the board knows the
// network by.
QString ShownName(const QString &name);
