// The pack reader on any bytes: when it accepts a pack, the table is 1 to 80 entries of positive
// multiples of 128 bytes, laid end to end right after the manifest, filling the pack exactly.
#include "install/install_pack.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of its own, so that a read past the end is caught by the address sanitizer.
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    std::memcpy(bytes.get(), data, size);
    const PackSource source{bytes.get(), qint64(size)};
    InstallPack pack;
    if (!ReadInstallPack(source, pack))
        return 0;
    const std::vector<PackEntry> &entries = pack.entries;
    if (entries.size() < 1 || entries.size() > 80)
        std::abort();
    if (pack.source.data != source.data || pack.source.length != source.length)
        std::abort();
    qint64 offset = entries.front().offset;
    if (offset <= 0 || offset > source.length)
        std::abort();
    qint64 total = 0;
    for (const PackEntry &entry : entries) {
        if (entry.size <= 0 || entry.size % 128 != 0 || entry.offset != offset)
            std::abort();
        offset += entry.size;
        total += entry.size;
    }
    if (offset != source.length || total != pack.contentTotal ||
        entries.front().offset + total != qint64(size))
        std::abort();
    return 0;
}
