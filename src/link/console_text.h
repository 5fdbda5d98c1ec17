#pragma once

#include <QByteArray>
#include <QString>

// Which part of an escape sequence the console's text stood in when a read ended: a sequence may be
// cut by the read and go on in the next one.
enum class ConsoleTextPart { Text, Escape, EscapeIntermediate, Csi, Osc, OscEscape };

// Where the console's text stood when a read ended.
struct ConsoleTextState {
    ConsoleTextPart part = ConsoleTextPart::Text;
    int titleLength = 0; // bytes of the OSC taken so far (while part is Osc or OscEscape)
    QByteArray csi;      // the parameter bytes of the CSI under way (the first few)
    // How many prompts the console has shown as its firmware prints them: "> " at the start of a line,
    // then ESC[?7h as the line editor starts reading the line.
    int editorPrompts = 0;
};

// The longest OSC (window title) taken out of the text: MMBasic's titles are short, and an OSC whose
// end never comes must not swallow the prompt and everything after it.
constexpr int LongestTitle = 256;

// Appends the text of bytes from the MMBasic console to `text`, one character per byte
// (ISO-8859-1), as a terminal shows them:
// - without zero bytes and the ANSI sequences that MMBasic prints before its prompt after Ctrl-C,
//   NEW and errors, and as its line editor starts each input line (CSI "ESC [ ... final byte" for
//   the cursor, colours and ESC[?7h; OSC "ESC ] ... BEL" or "ESC ] ... ESC \" for the window title,
//   which also ends at a line end or after LongestTitle bytes);
// - with each backspace taking back the character before it on the same line. The line editor
//   writes " \b" after the character that fills a screen row, so that the terminal wraps; the echo
//   of a command is the command only once that space is taken back. A backspace at a line start
//   takes back nothing; one with nothing before it in `text` stays, for AppendConsoleText.
void AppendConsoleBytes(QString &text, const char *bytes, qint64 count, ConsoleTextState &state);

// Appends `later`, console text collected after `text`, to it: backspaces at its start that had
// nothing to take back in their own collection take back the end of `text`.
void AppendConsoleText(QString &text, const QString &later);

// The console is waiting for a line: the text's last line is its prompt, ">" and nothing after it but
// spaces and carriage returns, at the start of a line (after a line end, or where the text starts).
// A ">" in a line of output ("2 > 1", "   <DIR>  ") or followed by a line feed is not the prompt.
bool EndsAtPrompt(const QString &text);

// The board's error line in its reply to a command ("Error: ..." or "Error : ..."), spaces trimmed;
// the lines that hold the echo of the command are not read, since an SSID may hold "rror" too.
// Empty when there is none.
QString ErrorLine(const QString &reply, const QString &echo);

// A command's reply as the log shows it under the command's own line: without the board's echo of
// the command (`echo`, as the log shows the command), without the prompt it ends at, and without the
// empty lines around it. Empty when the board said nothing more than the echo.
QString ReplyBelowEcho(const QString &reply, const QString &echo);
