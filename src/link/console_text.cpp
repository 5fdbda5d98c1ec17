#include "link/console_text.h"

namespace {

constexpr char Escape = 0x1B;
constexpr char Bell = 0x07;             // ends a window title (OSC)
constexpr char Csi = '[';               // after ESC: cursor, colours, erasing
constexpr char Osc = ']';               // after ESC: an operating system command, such as the window title
constexpr char StringTerminator = '\\'; // after ESC: the other way to end an OSC

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// One byte in a sequence; false when the byte ended the sequence without belonging to it, so that
// it is taken as text (a stray ESC, or a title cut off by a line end, must not swallow the reply).
bool TakeSequenceByte(unsigned char byte, ConsoleTextState &state)
{
    switch (state) {
    case ConsoleTextState::Escape:
        if (byte == Csi)
            state = ConsoleTextState::Csi;
        else if (byte == Osc)
            state = ConsoleTextState::Osc;
        else if (InRange(byte, 0x20, 0x2F))
            state = ConsoleTextState::EscapeIntermediate;
        else if (InRange(byte, 0x30, 0x7E))
            state = ConsoleTextState::Text;
        else
            return state = ConsoleTextState::Text, false;
        return true;
    case ConsoleTextState::EscapeIntermediate:
        if (InRange(byte, 0x30, 0x7E))
            state = ConsoleTextState::Text;
        else if (!InRange(byte, 0x20, 0x2F))
            return state = ConsoleTextState::Text, false;
        return true;
    case ConsoleTextState::Csi:
        // Parameters and intermediates 0x20 to 0x3F, then one final byte 0x40 to 0x7E.
        if (InRange(byte, 0x40, 0x7E))
            state = ConsoleTextState::Text;
        else if (!InRange(byte, 0x20, 0x3F))
            return state = ConsoleTextState::Text, false;
        return true;
    case ConsoleTextState::Osc:
        if (byte == Bell)
            state = ConsoleTextState::Text;
        else if (byte == Escape)
            state = ConsoleTextState::OscEscape;
        else if (byte == '\r' || byte == '\n')
            return state = ConsoleTextState::Text, false; // a title never spans lines
        return true;
    case ConsoleTextState::OscEscape:
        if (byte == StringTerminator) {
            state = ConsoleTextState::Text;
            return true;
        }
        state = ConsoleTextState::Escape; // the ESC began a new sequence
        return TakeSequenceByte(byte, state);
    case ConsoleTextState::Text:
        break;
    }
    return false;
}

} // namespace

QString ConsoleBytesToText(const char *bytes, qint64 count, ConsoleTextState &state)
{
    QString text;
    text.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (state != ConsoleTextState::Text && TakeSequenceByte(byte, state))
            continue;
        if (byte == Escape) {
            state = ConsoleTextState::Escape;
            continue;
        }
        // A zero byte (the idle keep-alive of some boards, line noise) is no character.
        if (byte == 0)
            continue;
        text += QChar(byte);
    }
    return text;
}
