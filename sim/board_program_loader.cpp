// How the firmware puts a program into program memory: RUN "file" reads the file into a buffer, and
// XMODEM RECEIVE without a name receives into one; both buffers then go to flash line by line.
#include "sim/simulated_board.h"

namespace {
constexpr char Tab = '\t';
constexpr char Pad = 0x1A; // XMODEM's block padding
// A program line in flash holds at most MAXSTRLEN - 1 (254) characters: the 255th is "Not enough memory".
constexpr int ProgramLineLimit = 255;

bool IsPrintable(char c)
{
    return c >= 0x20 && c <= 0x7E;
}
} // namespace

// RUN "file": the buffer starts with the line '#A:/name; then every byte of the file with its top bit
// cleared, TAB as a space, and only printable characters, CR and LF kept. The buffer's size is checked
// before each byte is read, so a full buffer with more of the file to come is "Not enough memory".
std::optional<QByteArray> SimulatedBoard::RunBufferText(const QString &name, const QByteArray &file) const
{
    QByteArray text = "'#A:/" + name.toLatin1() + "\r\n";
    for (char byte : file) {
        if (text.size() >= knobs.runBufferBytes)
            return std::nullopt;
        char c = char(byte & 0x7F);
        if (c == Tab)
            c = ' ';
        if (IsPrintable(c) || c == '\r' || c == '\n')
            text.append(c);
    }
    return text;
}

// XMODEM RECEIVE into program memory keeps every byte but the padding and zeros, while the buffer has
// room; a transfer that filled it is refused once it ends.
std::optional<QByteArray> SimulatedBoard::XmodemProgramText(const QByteArray &received) const
{
    if (received.size() >= knobs.xmodemProgramBytes)
        return std::nullopt;
    QByteArray text;
    for (char byte : received) {
        if (byte != Pad && byte != '\0')
            text.append(byte);
    }
    return text;
}

// Saving to flash splits the text at CR, at LF not after CR, and keeps each line's printable characters
// (a TAB as spaces to the next even column). A line that reaches 255 characters ends the save with
// "Not enough memory", leaving in program memory the lines before it. Otherwise the size the firmware
// reports: it counts the tokenised lines, which the simulated board takes as each line's characters
// and four bytes more (a line of plain text comes out at the firmware's figure), and four at the end.
std::optional<qint64> SimulatedBoard::SaveProgram(const QByteArray &text)
{
    qint64 saved = 4;
    char previous = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        // Where the line starts in the text kept on a refusal: after the LF of a CR LF.
        const qsizetype lineStart = at + (previous == '\r' && text[at] == '\n' ? 1 : 0);
        int length = 0;
        while (at < text.size() && !(text[at] == '\r' || (text[at] == '\n' && previous != '\r'))) {
            const char c = text[at];
            if (c == Tab)
                length += 2 - length % 2;
            else if (IsPrintable(c))
                ++length;
            if (length >= ProgramLineLimit) {
                programMemory = text.left(lineStart);
                EmitError("Not enough memory");
                return std::nullopt;
            }
            previous = c;
            ++at;
        }
        if (at < text.size())
            previous = text[at++];
        const bool lastLine = at >= text.size() || (at + 1 == text.size() && !IsPrintable(text[at]));
        if (length > 0 || !lastLine)
            saved += length + 4;
    }
    programMemory = text;
    return saved;
}
