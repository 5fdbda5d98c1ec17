#include "install/install_pack.h"

#include "foundation/text_rules.h"
#include "install/carried_pack_data.h"
#include "install/xmodem_sender.h"

#include <QCryptographicHash>

namespace {

constexpr const char *PackMagic = "PKG1"; // first line of every pack
constexpr char LineFeed = 0x0A;           // ends a pack line
constexpr std::size_t MaxPackEntries = 80;
constexpr char XmodemPad = 0x1A; // fills a program's last block; the board's loaders drop it
// PRINT # ends the line it writes to a file with CR LF.
constexpr qint64 PrintLineEndBytes = 2;
constexpr qsizetype MarkerDigestHexDigits = 12;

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

QString ReadPackLine(const PackSource &source, qint64 &pos)
{
    QString line;
    while (pos < source.length) {
        const char byte = source.data[pos];
        ++pos;
        if (byte == LineFeed)
            break;
        if (byte == CarriageReturn)
            continue;
        line += QChar(uchar(byte));
    }
    return line;
}

bool ReadInstallPack(const PackSource &source, InstallPack &pack)
{
    pack = InstallPack();
    pack.source = source;
    qint64 pos = 0;
    if (ReadPackLine(source, pos) != QLatin1String(PackMagic))
        return false;

    for (;;) {
        const QString line = ReadPackLine(source, pos);
        if (line.isEmpty())
            break;
        if (pack.entries.size() == MaxPackEntries)
            return false;
        // Fields are taken as they stand: "B " is not the boot loader's kind.
        const QStringList fields = line.split(QLatin1Char('|'));
        PackEntry entry;
        entry.kind = Field(fields, 1);
        entry.name = Field(fields, 2);
        entry.size = IntegerValue(Field(fields, 3));
        if (entry.size <= 0 || entry.size % XmodemBlockSize != 0)
            return false;
        // A size beyond the whole pack can never add up; refusing it here keeps the sums below
        // from overflowing on a damaged manifest.
        if (entry.size > source.length)
            return false;
        pack.contentTotal += entry.size;
        pack.entries.push_back(entry);
    }

    // The contents follow the empty line, one entry after another, with nothing after the last.
    qint64 offset = pos;
    for (PackEntry &entry : pack.entries) {
        entry.offset = offset;
        offset += entry.size;
    }
    return offset == source.length && !pack.entries.empty();
}

// FLASH LIST shows a slot by its program's first line, passing over the lines that start with '#
// (the file name RUN puts first); the boot loader is received into program memory, where the
// XMODEM receiver drops the 0x1A padding.
static QString FirstProgramLine(const PackSource &source, const PackEntry &entry)
{
    const PackSource bytes{source.data + entry.offset, entry.size};
    qint64 pos = 0;
    while (pos < bytes.length) {
        const QString line = ReadPackLine(bytes, pos);
        if (!line.startsWith(QLatin1String("'#")))
            return TrimSpaces(QString(line).remove(QChar(XmodemPad)));
    }
    return QString();
}

QString InstallMarkerText(const PackSource &source)
{
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(source.data, source.length), QCryptographicHash::Sha256)
            .toHex()
            .left(MarkerDigestHexDigits);
    return QStringLiteral("Pico W timer install not finished, pack ") + QString::fromLatin1(digest);
}

PackFootprint InstallFootprint(const PackSource &source)
{
    InstallPack pack;
    PackFootprint footprint;
    if (!ReadInstallPack(source, pack))
        return footprint;
    footprint.bootLoaderFirstLine = FirstProgramLine(source, pack.entries.front());
    for (std::size_t i = 1; i < pack.entries.size(); ++i)
        footprint.files.push_back({pack.entries[i].name, pack.entries[i].size});
    footprint.marker = {QLatin1String(InstallMarkerName),
                        InstallMarkerText(source).size() + PrintLineEndBytes};
    return footprint;
}
