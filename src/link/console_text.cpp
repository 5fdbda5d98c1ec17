#include "link/console_text.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"

namespace {

constexpr char Escape = 0x1B;
constexpr char Bell = 0x07;             // ends a window title (OSC)
constexpr char Backspace = 0x08;        // the cursor goes back one character
constexpr char Csi = '[';               // after ESC: cursor, colours, erasing
constexpr char Osc = ']';               // after ESC: an operating system command, such as the window title
constexpr char StringTerminator = '\\'; // after ESC: the other way to end an OSC

// The firmware's line editor switches the terminal's autowrap on (DECAWM, ESC[?7h) as it starts
// reading a line, right after it printed the prompt: "> " then this, at the start of a line.
const QByteArray LineEditorStart("?7h");
constexpr qsizetype LongestKeptCsi = 8;

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

bool IsLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// One byte in a sequence; false when the byte ended the sequence without belonging to it, so that
// it is taken as text (a stray ESC, or a title cut off by a line end, must not swallow the reply).
bool TakeSequenceByte(unsigned char byte, ConsoleTextState &state)
{
    switch (state.part) {
    case ConsoleTextPart::Escape:
        if (byte == Csi) {
            state.part = ConsoleTextPart::Csi;
            state.csi.clear();
        } else if (byte == Osc) {
            state.part = ConsoleTextPart::Osc;
            state.titleLength = 0;
        } else if (InRange(byte, 0x20, 0x2F)) {
            state.part = ConsoleTextPart::EscapeIntermediate;
        } else if (InRange(byte, 0x30, 0x7E)) {
            state.part = ConsoleTextPart::Text;
        } else {
            state.part = ConsoleTextPart::Text;
            return false;
        }
        return true;
    case ConsoleTextPart::EscapeIntermediate:
        if (InRange(byte, 0x30, 0x7E))
            state.part = ConsoleTextPart::Text;
        else if (!InRange(byte, 0x20, 0x2F))
            return state.part = ConsoleTextPart::Text, false;
        return true;
    case ConsoleTextPart::Csi:
        // Parameters and intermediates 0x20 to 0x3F, then one final byte 0x40 to 0x7E.
        if (InRange(byte, 0x40, 0x7E)) {
            state.part = ConsoleTextPart::Text;
            state.csi += char(byte);
        } else if (!InRange(byte, 0x20, 0x3F)) {
            return state.part = ConsoleTextPart::Text, false;
        } else if (state.csi.size() < LongestKeptCsi) {
            state.csi += char(byte);
        }
        return true;
    case ConsoleTextPart::Osc:
        if (byte == '\r' || byte == '\n' || state.titleLength >= LongestTitle)
            return state.part = ConsoleTextPart::Text, false; // a title never spans lines, nor runs on
        ++state.titleLength;
        if (byte == Bell)
            state.part = ConsoleTextPart::Text;
        else if (byte == Escape)
            state.part = ConsoleTextPart::OscEscape;
        return true;
    case ConsoleTextPart::OscEscape:
        if (byte == StringTerminator) {
            state.part = ConsoleTextPart::Text;
            return true;
        }
        state.part = ConsoleTextPart::Escape; // the ESC began a new sequence
        return TakeSequenceByte(byte, state);
    case ConsoleTextPart::Text:
        break;
    }
    return false;
}

// A backspace at the end of `text`: it takes back the character before it unless that is a line
// end (the cursor stays at the line start); with nothing to take back it stays in the text.
void TakeBackspace(QString &text)
{
    if (text.isEmpty() || text.back() == QLatin1Char(Backspace))
        text += QLatin1Char(Backspace);
    else if (!IsLineEnd(text.back()))
        text.chop(1);
}

// The text ends with "> " at the start of a line (or of the text): where the firmware's prompt
// stands when its line editor starts.
bool EndsWithPromptAtLineStart(const QString &text)
{
    if (!text.endsWith(QLatin1String("> ")))
        return false;
    return text.size() == 2 || IsLineEnd(text.at(text.size() - 3));
}

} // namespace

void AppendConsoleBytes(QString &text, const char *bytes, qint64 count, ConsoleTextState &state)
{
    text.reserve(text.size() + count);
    for (qint64 i = 0; i < count; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (state.part != ConsoleTextPart::Text && TakeSequenceByte(byte, state)) {
            if (state.part == ConsoleTextPart::Text) {
                if (state.csi == LineEditorStart && EndsWithPromptAtLineStart(text))
                    ++state.editorPrompts;
                state.csi.clear();
            }
            continue;
        }
        if (byte == Escape) {
            state.part = ConsoleTextPart::Escape;
            continue;
        }
        // A zero byte (the idle keep-alive of some boards, line noise) is no character.
        if (byte == 0)
            continue;
        if (byte == Backspace)
            TakeBackspace(text);
        else
            text += QChar(byte);
    }
}

void AppendConsoleText(QString &text, const QString &later)
{
    qsizetype from = 0;
    for (; from < later.size() && later.at(from) == QLatin1Char(Backspace); ++from)
        TakeBackspace(text);
    text += QStringView(later).mid(from);
}

bool EndsAtPrompt(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\r')))
        --end;
    if (end == 0 || text.at(end - 1) != QLatin1Char('>'))
        return false;
    return end == 1 || IsLineEnd(text.at(end - 2));
}

QString ErrorLine(const QString &reply, const QString &echo)
{
    for (const QString &line : SplitAtLf(RemoveCr(reply))) {
        if (!line.contains(echo) && line.contains(QLatin1String(BoardReply::ErrorMark)))
            return TrimSpaces(line);
    }
    return QString();
}

QString ReplyBelowEcho(const QString &reply, const QString &echo)
{
    QString text = RemoveCr(reply);
    const TextSpan found = FindAcrossLineEnds(text, echo);
    if (found.start >= 0 && TrimSpaces(text.left(found.start)).isEmpty())
        text = text.mid(found.end);
    QStringList lines = SplitAtLf(text);
    const auto blank = [](const QString &line) { return TrimSpaces(line).isEmpty(); };
    if (!lines.isEmpty() && TrimSpaces(lines.last()) == QLatin1String(">"))
        lines.removeLast();
    while (!lines.isEmpty() && blank(lines.last()))
        lines.removeLast();
    while (!lines.isEmpty() && blank(lines.first()))
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}
