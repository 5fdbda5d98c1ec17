// Builds the install pack from the board-side files and the manifest, as a C++ source that holds
// the pack's bytes, so the program carries the pack unchanged and reads it in place.
//
// Usage: pico_build_pack MANIFEST FILE_FOLDER OUTPUT_CPP
//
// The pack: "PKG1\n", the manifest lines "kind|name|size\n", an empty line "\n", then each file
// padded to its manifest size. Every size must be a positive multiple of 128: the XMODEM sender
// sends whole 128-byte blocks only, and the board stores every byte of them, padding included.
// The padding is lines of spaces, harmless in MMBasic, HTML, JavaScript, CSS and text alike.
// MMBasic refuses a program line over 255 characters ("Line too long"), when it loads a file and
// when it receives into program memory alike, so no padding line is longer than 80 spaces and a
// .bas file with a longer line of its own is refused here, where it can still be fixed.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long long XmodemBlockSize = 128;
constexpr long long PaddingLineSpaces = 80;
constexpr size_t ProgramLineLimit = 255; // the longest line MMBasic takes into a program
constexpr const char *PackMagicLine = "PKG1\n";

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

// The file's own last line is ended first, so the padding never lengthens it.
void AppendPadding(std::string &pack, long long padding, bool endsWithLineFeed)
{
    if (padding > 0 && !endsWithLineFeed) {
        pack += '\n';
        --padding;
    }
    while (padding > 0) {
        const long long line = std::min(padding, PaddingLineSpaces + 1);
        pack.append(static_cast<size_t>(line - 1), ' ');
        pack += '\n';
        padding -= line;
    }
}

// Lines end at LF; a CR before it is not counted, as MMBasic drops it.
bool ProgramLinesFit(const std::string &name, const std::string &text)
{
    size_t start = 0;
    for (long long number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t length = end - start;
        if (length > 0 && text[end - 1] == '\r')
            --length;
        if (length > ProgramLineLimit)
            return Fail(name + " line " + std::to_string(number) + " is " + std::to_string(length) +
                        " characters long; MMBasic refuses a program line over " +
                        std::to_string(ProgramLineLimit));
        start = end + 1;
    }
    return true;
}

bool AppendFile(const std::string &folder, const ManifestLine &entry, std::string &pack)
{
    std::ifstream in(folder + "/" + entry.name, std::ios::binary);
    if (!in)
        return Fail("cannot read " + entry.name);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const long long length = static_cast<long long>(content.size());
    if (length > entry.size)
        return Fail(entry.name + " is " + std::to_string(length) + " bytes, longer than its size " +
                    std::to_string(entry.size) + " in the manifest");
    std::string padded = content;
    AppendPadding(padded, entry.size - length, !content.empty() && content.back() == '\n');
    if (EndsWith(entry.name, ".bas") && !ProgramLinesFit(entry.name, padded))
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
