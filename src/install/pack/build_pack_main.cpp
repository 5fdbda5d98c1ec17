// Builds the install pack from the board-side files and the manifest, as a C++ source that holds
// the pack's bytes, so the program carries the pack unchanged and reads it in place.
//
// Usage: pico_build_pack MANIFEST FILE_FOLDER OUTPUT_CPP
//
// The pack: "PKG1\n", the manifest lines "kind|name|size\n", an empty line "\n", then each file
// padded to its manifest size. Every size must be a positive multiple of 128: the XMODEM sender
// sends whole 128-byte blocks only, and the board stores every byte of them, padding included.
//
// A program (.bas) is padded with 0x1A, the XMODEM pad byte, which MMBasic's program loaders drop
// (RUN "file" keeps only printable characters, CR, LF and TAB; XMODEM RECEIVE into program memory
// skips 0x1A and 0): padding of spaces would be program text, and RUN takes only so much of that.
// Other files are padded with lines of spaces, harmless in HTML, JavaScript, CSS and text alike.
//
// What the board would refuse is refused here, where it can still be fixed, naming the file and the
// line: a program line of 255 characters or more, a program whose text RUN cannot hold, a boot loader
// too big for the program memory's receive buffer. The figures are those of MMBasic 6.03 for the
// Pico W (WebMite, RP2040): its heap is 88 KB and EDIT_BUFFER_SIZE is that less 3072 bytes.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long long XmodemBlockSize = 128;
constexpr char XmodemPadByte = 0x1A; // fills the last block; MMBasic's program loaders drop it
constexpr long long PaddingLineSpaces = 80;
// The program saver stops with "Not enough memory" when a line reaches MAXSTRLEN (255) characters.
constexpr long long ProgramLineLimit = 254;
// RUN "file" copies the program's text into a buffer of EDIT_BUFFER_SIZE - 2048 bytes and stops with
// "Not enough memory" when it reads a byte with EDIT_BUFFER_SIZE - 2048 - 512 characters in it.
// EDIT_BUFFER_SIZE is the heap (90112) less 3072 and three times the display's width (0: none).
constexpr long long RunTextLimit = 84480;
// XMODEM RECEIVE without a file name counts every byte of every block, padding included, against
// EDIT_BUFFER_SIZE, and stops with "Not enough memory" at the end when they reached it.
constexpr long long ProgramMemoryReceiveLimit = 87040;
constexpr const char *PackMagicLine = "PKG1\n";
constexpr const char *BootLoaderKind = "B"; // received into program memory, never RUN as a file

struct ManifestLine {
    std::string kind;
    std::string name;
    long long size = 0;
    std::string text; // the line as it goes into the pack, without its line feed
};

bool Fail(const std::string &message)
{
    std::fprintf(stderr, "pico_build_pack: %s\n", message.c_str());
    return false;
}

bool ParseSize(const std::string &text, long long &size)
{
    if (text.empty() || text.size() > 12)
        return false;
    size = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + (c - '0');
    }
    return true;
}

bool ReadManifest(const std::string &path, std::vector<ManifestLine> &lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail("cannot read the manifest " + path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        ManifestLine entry;
        entry.text = line;
        const auto first = line.find('|');
        const auto second = first == std::string::npos ? first : line.find('|', first + 1);
        if (second == std::string::npos)
            return Fail("manifest line without kind|name|size: " + line);
        entry.kind = line.substr(0, first);
        entry.name = line.substr(first + 1, second - first - 1);
        if (entry.name.empty() || entry.name.find('"') != std::string::npos)
            return Fail("a file name must be given and cannot hold a double quote: " + line);
        if (!ParseSize(line.substr(second + 1), entry.size) || entry.size <= 0 ||
            entry.size % XmodemBlockSize != 0)
            return Fail("the size must be a positive multiple of 128: " + line);
        lines.push_back(entry);
    }
    if (lines.empty())
        return Fail("the manifest names no file");
    if (lines.size() > 80)
        return Fail("the manifest names more than 80 files");
    return true;
}

bool EndsWith(const std::string &text, const std::string &end)
{
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i) {
        const char c = text[text.size() - end.size() + i];
        if (char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i])
            return false;
    }
    return true;
}

// Lines of spaces; the file's own last line is ended first, so the padding never lengthens it.
void AppendSpacePadding(std::string &text, long long padding)
{
    if (padding > 0 && !text.empty() && text.back() != '\n') {
        text += '\n';
        --padding;
    }
    while (padding > 0) {
        const long long line = std::min(padding, PaddingLineSpaces + 1);
        text.append(static_cast<size_t>(line - 1), ' ');
        text += '\n';
        padding -= line;
    }
}

bool IsPrintable(char c)
{
    return c >= 0x20 && c <= 0x7E;
}

// What RUN "file" keeps of each byte: its low seven bits, when they are a printable character, CR,
// LF or TAB (kept as a space).
bool RunKeeps(unsigned char byte, char &kept)
{
    kept = char(byte & 0x7F);
    if (kept == '\t')
        kept = ' ';
    return IsPrintable(kept) || kept == '\r' || kept == '\n';
}

std::string RunText(const std::string &file)
{
    std::string text;
    char kept = 0;
    for (unsigned char byte : file) {
        if (RunKeeps(byte, kept))
            text += kept;
    }
    return text;
}

// What XMODEM RECEIVE into program memory keeps: every byte but the pad byte and 0.
std::string ProgramMemoryText(const std::string &file)
{
    std::string text;
    for (char c : file) {
        if (c != XmodemPadByte && c != 0)
            text += c;
    }
    return text;
}

// A line ends at CR, at LF, and CR LF is one end, as MMBasic's program saver reads them.
bool EndsLine(char c, char previous)
{
    return c == '\r' || (c == '\n' && previous != '\r');
}

// The program saver keeps a line's printable characters, widens a TAB to the next even column, and
// stops with "Not enough memory" when a line reaches 255 characters. Line numbers are the file's own.
bool ProgramLinesFit(const std::string &name, const std::string &text)
{
    long long number = 1;
    long long length = 0;
    char previous = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        const bool ends = i == text.size() || EndsLine(c, previous);
        previous = c;
        if (!ends) {
            if (c == '\t')
                length += 2 - length % 2;
            else if (IsPrintable(c))
                ++length;
            continue;
        }
        if (length > ProgramLineLimit)
            return Fail(name + " line " + std::to_string(number) + " is " + std::to_string(length) +
                        " characters long; MMBasic takes at most " + std::to_string(ProgramLineLimit) +
                        " in a program line (a longer one stops it with Not enough memory)");
        ++number;
        length = 0;
    }
    return true;
}

// RUN "file" puts a line of its own first ("'#A:/name" and CR LF, for a file in A:'s root, where the
// install puts it), and before it reads each byte of the file it stops with "Not enough memory" if
// RunTextLimit characters are in its buffer already.
bool RunTakesTheText(const std::string &name, const std::string &file)
{
    const long long loaderLine = static_cast<long long>(std::string("'#A:/").size() + name.size() + 2);
    long long inBuffer = loaderLine;
    long long line = 1;
    char previous = 0;
    char kept = 0;
    for (unsigned char byte : file) {
        if (inBuffer >= RunTextLimit)
            return Fail(name + " is too long for RUN: its text fills MMBasic's program buffer (" +
                        std::to_string(RunTextLimit) + " characters, the loader's own line of " +
                        std::to_string(loaderLine) + " included) at line " + std::to_string(line) +
                        ", where the board stops with Not enough memory");
        if (!RunKeeps(byte, kept))
            continue;
        ++inBuffer;
        if (EndsLine(kept, previous))
            ++line;
        previous = kept;
    }
    return true;
}

bool ProgramLoads(const ManifestLine &entry, const std::string &padded)
{
    if (entry.kind == BootLoaderKind) {
        if (entry.size >= ProgramMemoryReceiveLimit)
            return Fail(entry.name + " is " + std::to_string(entry.size) +
                        " bytes; XMODEM RECEIVE into program memory takes fewer than " +
                        std::to_string(ProgramMemoryReceiveLimit) + ", padding included");
        return ProgramLinesFit(entry.name, ProgramMemoryText(padded));
    }
    return ProgramLinesFit(entry.name, RunText(padded)) && RunTakesTheText(entry.name, padded);
}

bool AppendFile(const std::string &folder, const ManifestLine &entry, std::string &pack)
{
    std::ifstream in(folder + "/" + entry.name, std::ios::binary);
    if (!in)
        return Fail("cannot read " + entry.name);
    std::string padded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const long long length = static_cast<long long>(padded.size());
    if (length > entry.size)
        return Fail(entry.name + " is " + std::to_string(length) + " bytes, longer than its size " +
                    std::to_string(entry.size) + " in the manifest");
    const bool program = EndsWith(entry.name, ".bas");
    if (program)
        padded.append(static_cast<size_t>(entry.size - length), XmodemPadByte);
    else
        AppendSpacePadding(padded, entry.size - length);
    if (program && !ProgramLoads(entry, padded))
        return false;
    pack += padded;
    return true;
}

bool WriteSource(const std::string &path, const std::string &pack)
{
    std::ostringstream out;
    out << "// Generated by pico_build_pack from src/install/pack; do not edit.\n"
        << "#include \"install/carried_pack_data.h\"\n\n"
        << "const qint64 CarriedPackLength = " << pack.size() << ";\n"
        << "alignas(16) const unsigned char CarriedPackBytes[" << pack.size() << "] = {";
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < pack.size(); ++i) {
        if (i % 16 == 0)
            out << "\n   ";
        const auto byte = static_cast<unsigned char>(pack[i]);
        out << " 0x" << hex[byte >> 4] << hex[byte & 15] << ',';
    }
    out << "\n};\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !(file << out.str()))
        return Fail("cannot write " + path);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: pico_build_pack MANIFEST FILE_FOLDER OUTPUT_CPP\n");
        return 2;
    }
    std::vector<ManifestLine> lines;
    if (!ReadManifest(argv[1], lines))
        return 1;
    std::string pack = PackMagicLine;
    for (const auto &entry : lines)
        pack += entry.text + "\n";
    pack += "\n"; // the empty line that ends the manifest
    for (const auto &entry : lines) {
        if (!AppendFile(argv[2], entry, pack))
            return 1;
    }
    return WriteSource(argv[3], pack) ? 0 : 1;
}
