// The pack reader on any bytes: when it accepts a pack, the table is 1 to 80 entries of positive
// multiples of 128 bytes, laid end to end right after the manifest, filling the pack exactly.
#include "install/install_pack.h"
#include "support/tool_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ToolFixture f;
    // A copy of its own, so that a read past the end is caught by the address sanitizer.
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    std::memcpy(bytes.get(), data, size);
    f.ctx.pack.data = bytes.get();
    f.ctx.pack.length = qint64(size);
    if (size == 0)
        f.ctx.pack.data = bytes.get(); // an empty pack, never the carried one
    if (!ReadInstallPack(f.ctx))
        return 0;
    const AppState &s = f.ctx.state;
    const PackEntries &entries = f.ctx.buffers->packEntries;
    if (s.packEntryCount < 1 || s.packEntryCount > 80)
        std::abort();
    qint64 offset = entries.offset[1];
    if (offset <= 0 || offset > s.packLength)
        std::abort();
    qint64 total = 0;
    for (qint64 i = 1; i <= s.packEntryCount; ++i) {
        if (entries.size[i] <= 0 || entries.size[i] % 128 != 0 || entries.offset[i] != offset)
            std::abort();
        offset += entries.size[i];
        total += entries.size[i];
    }
    if (offset != s.packLength || total != s.packContentTotal || entries.offset[1] + total != qint64(size))
        std::abort();
    return 0;
}
