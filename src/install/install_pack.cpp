#include "install/install_pack.h"

#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "install/carried_pack_data.h"
#include "install/xmodem_sender.h"

#include <QStringList>

namespace {

constexpr const char *PackMagic = "PKG1"; // first line of every pack
constexpr char LineFeed = 0x0A;           // ends a pack line
constexpr qint64 MaxPackEntries = 80;

QString Field(const QStringList &fields, int number)
{
    return number <= fields.size() ? fields.at(number - 1) : QString();
}

} // namespace

PackSource CarriedPack()
{
    PackSource pack;
    pack.data = reinterpret_cast<const char *>(CarriedPackBytes);
    pack.length = CarriedPackLength;
    return pack;
}

QString ReadPackLine(ToolContext &ctx)
{
    AppState &s = ctx.state;
    QString line;
    while (s.packReadPos < s.packLength) {
        const char byte = s.packData[s.packReadPos];
        ++s.packReadPos;
        if (byte == LineFeed)
            break;
        if (byte == CarriageReturn)
            continue;
        line += QChar(uchar(byte));
    }
    return line;
}

bool ReadInstallPack(ToolContext &ctx)
{
    AppState &s = ctx.state;
    const PackSource pack = ctx.pack.data ? ctx.pack : CarriedPack();
    s.packData = pack.data;
    s.packLength = pack.length;
    s.packReadPos = 0;
    s.packEntryCount = 0;
    s.packContentTotal = 0;

    if (ReadPackLine(ctx) != QLatin1String(PackMagic))
        return false;

    PackEntries &entries = ctx.buffers->packEntries;
    for (;;) {
        const QString line = ReadPackLine(ctx);
        if (line.isEmpty())
            break;
        if (s.packEntryCount == MaxPackEntries)
            return false;
        const qint64 n = ++s.packEntryCount;
        // Fields are taken as they stand: "B " is not the boot loader's kind.
        const QStringList fields = line.split(QLatin1Char('|'));
        entries.kind[n] = Field(fields, 1);
        entries.name[n] = Field(fields, 2);
        entries.size[n] = IntegerValue(Field(fields, 3));
        if (entries.size[n] <= 0 || entries.size[n] % XmodemBlockSize != 0)
            return false;
        // A size beyond the whole pack can never add up; refusing it here keeps the sums below
        // from overflowing on a damaged manifest.
        if (entries.size[n] > s.packLength)
            return false;
        s.packContentTotal += entries.size[n];
    }

    // The contents follow the empty line, one entry after another, with nothing after the last.
    qint64 offset = s.packReadPos;
    for (qint64 i = 1; i <= s.packEntryCount; ++i) {
        entries.offset[i] = offset;
        offset += entries.size[i];
    }
    return offset == s.packLength && s.packEntryCount > 0;
}

QStringList InstallFileNames(ToolContext &ctx)
{
    QStringList names;
    if (!ReadInstallPack(ctx))
        return names;
    for (qint64 i = 2; i <= ctx.state.packEntryCount; ++i)
        names.append(ctx.buffers->packEntries.name[i]);
    return names;
}
