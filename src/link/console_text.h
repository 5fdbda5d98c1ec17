#pragma once

#include <QString>

// Where the console's text stood when a read ended: an escape sequence may be cut by the read and
// go on in the next one.
enum class ConsoleTextState { Text, Escape, EscapeIntermediate, Csi, Osc, OscEscape };

// The text of bytes from the MMBasic console, one character per byte (ISO-8859-1), without what a
// terminal would act on instead of showing: zero bytes and the ANSI sequences that MMBasic prints
// before its prompt after Ctrl-C, NEW and errors (CSI "ESC [ ... final byte" for the cursor and
// colours, OSC "ESC ] ... BEL" or "ESC ] ... ESC \" for the window title).
QString ConsoleBytesToText(const char *bytes, qint64 count, ConsoleTextState &state);
