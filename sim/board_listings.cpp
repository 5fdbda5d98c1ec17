// The texts the simulated board prints for OPTION LIST, FILES, FLASH LIST, MEMORY and WEB SCAN.
#include "sim/simulated_board.h"

#include <QRegularExpression>
#include <QtAlgorithms>
#include <algorithm>

namespace {
// A: is LittleFS in 4096-byte blocks; FILES counts as free what its blocks in use leave of the drive.
// On a 2 MB Pico W with the Web firmware that is 544768 bytes when new, the superblock and the root
// directory taking theirs.
constexpr qint64 NewDriveFreeBytes = 544768;
constexpr qint64 BlockBytes = 4096;
// A file of up to the file system's cache size (256) is kept inline in its directory's metadata and
// takes no block of its own.
constexpr qint64 InlineFileBytes = 256;
constexpr qint64 DirectoryBlocks = 2; // each directory's metadata is a pair of blocks
constexpr int ProgramSlots = 3;
constexpr qint64 ProgramMemoryBytes = 90112; // MAX_PROG_SIZE on the Pico W build: MEMORY's "88K"

// A larger file is a skip list of blocks: each block after the first starts with the addresses of
// earlier blocks, ctz(its index) + 1 of them, 4 bytes each.
qint64 FileBlocks(qint64 size)
{
    if (size <= InlineFileBytes)
        return 0;
    qint64 blocks = 1;
    for (qint64 capacity = BlockBytes; capacity < size; ++blocks)
        capacity += BlockBytes - 4 * (qCountTrailingZeroBits(quint64(blocks)) + 1);
    return blocks;
}

// The program's first line, passing over the '#A:/name line that RUN "file" puts first.
QString FirstLine(const QByteArray &program)
{
    const QStringList lines = QString::fromLatin1(program).split(QRegularExpression("[\r\n]+"));
    for (const QString &line : lines) {
        if (!line.startsWith("'#"))
            return line.trimmed();
    }
    return QString();
}
} // namespace

// The firmware starts the list with a carriage return, then its banner. The Wi-Fi line shows the
// addresses only when some are stored, and the country once one has been set.
QString SimulatedBoard::OptionListText() const
{
    QString text = "\r" + knobs.banner + "\r\n";
    // The firmware prints "AUTORUN " through its "OPTION <name> " helper: two spaces before the value.
    if (!options.autorun.isEmpty())
        text += "OPTION AUTORUN  " + options.autorun + "\r\n";
    text += "OPTION COLOURCODE ON\r\n";
    text += "OPTION CPUSPEED (KHz) 200000\r\n";
    if (HasWifiSettings()) {
        const WifiSettings &wifi = *options.wifi;
        // The board never shows the password, only one star for each of its characters.
        QStringList items{wifi.ssid, QString(wifi.password.size(), '*'), StoredServerName(wifi)};
        if (!wifi.ipAddress.isEmpty())
            items << wifi.ipAddress << wifi.mask << wifi.gateway;
        if (!wifi.country.isEmpty())
            items << wifi.country;
        text += "OPTION WIFI " + items.join(", ") + "\r\n";
    }
    if (!options.tcpServerPorts.isEmpty())
        text += "OPTION TCP SERVER PORT " + options.tcpServerPorts + "\r\n";
    if (options.tftpOff)
        text += "OPTION TFTP OFF\r\n";
    // TELNET CONSOLE OFF is the firmware's default, which it does not list (only ON and ONLY).
    return text;
}

QString SimulatedBoard::FilesText() const
{
    QString text = "A:/\r\n";
    text += "   <DIR>  .\r\n   <DIR>  ..\r\n";
    for (const QString &directory : directories)
        text += "   <DIR>  " + directory + "\r\n";

    std::vector<QString> names;
    for (const auto &entry : files)
        names.push_back(entry.first);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    qint64 usedBlocks = DirectoryBlocks * directories.size();
    for (const QString &name : names) {
        const qint64 size = files.at(name).size();
        usedBlocks += FileBlocks(size);
        text += QString("00:00 01-01-2024 %1  %2\r\n").arg(size, 10).arg(name);
    }
    const int dirCount = 2 + int(directories.size()); // "." and ".." count as directories
    const int fileCount = int(names.size());
    text += QString("%1 director%2, %3 file%4, %5 bytes free\r\n")
                .arg(dirCount)
                .arg(dirCount == 1 ? "y" : "ies")
                .arg(fileCount)
                .arg(fileCount == 1 ? "" : "s")
                .arg(std::max<qint64>(NewDriveFreeBytes - usedBlocks * BlockBytes, 0));
    return text;
}

// " Slot N in use: "<first line not starting with '#>"" for a slot that holds a program, " Slot N
// available" for an erased one.
QString SimulatedBoard::FlashListText() const
{
    QString text;
    for (int slot = 1; slot <= ProgramSlots; ++slot) {
        const QByteArray &program = flashSlots[size_t(slot - 1)];
        if (!program.isEmpty())
            text += QString(" Slot %1 in use: \"%2\"\r\n").arg(slot).arg(FirstLine(program));
        else
            text += QString(" Slot %1 available\r\n").arg(slot);
    }
    return text;
}

int SimulatedBoard::ProgramLines() const
{
    int lines = 0;
    for (const QString &line : QString::fromLatin1(programMemory).split(QRegularExpression("[\r\n]+"))) {
        if (!line.trimmed().isEmpty())
            ++lines;
    }
    return lines;
}

// The firmware reads the file name from the program's first line when it is the '#A:/name line
// that RUN "file" puts there.
QString SimulatedBoard::CurrentProgramText() const
{
    if (!programMemory.startsWith("'#"))
        return "NONE";
    return QString::fromLatin1(programMemory.mid(2)).split(QRegularExpression("[\r\n]")).first();
}

// As the firmware prints it: sizes in K padded to 4, percentages to 2 ("   0K ( 0%) Program (0
// lines)"); a program of some lines is at least 1K and 1%. The program's size is taken as each
// line's characters and four bytes more, as the save counts them.
QString SimulatedBoard::MemoryText() const
{
    qint64 bytes = 0;
    for (const QString &line : QString::fromLatin1(programMemory).split(QRegularExpression("[\r\n]+"))) {
        if (!line.trimmed().isEmpty())
            bytes += line.size() + 4;
    }
    const int lines = ProgramLines();
    qint64 sizeK = (bytes + 512) / 1024;
    qint64 percent = std::min<qint64>(bytes * 100 / ProgramMemoryBytes, 100);
    if (lines > 0 && sizeK == 0)
        sizeK = percent = 1;
    const auto row = [](qint64 k, qint64 pct, const QString &what) {
        return QString("%1K (%2%) %3\r\n").arg(k, 4).arg(pct, 2).arg(what);
    };
    return "Program:\r\n" + row(sizeK, percent, QString("Program (%1 lines)").arg(lines)) +
           row(ProgramMemoryBytes / 1024 - sizeK, 100 - percent, "Free") + "\r\nSaved Variables:\r\n" +
           row(16, 100, "Free") + "\r\nRAM:\r\n" + row(0, 0, "0 Variables") + row(0, 0, "General") +
           row(114, 100, "Free");
}

// The firmware prints each SSID once, as it first finds it: "ssid: %-32s rssi: %4d chan: %3d mac: ...
// sec: %u". The name's bytes are padded to 32 bytes, whatever characters they make; the text holds
// one character per byte, as the console sends them.
QString SimulatedBoard::ScanText(int from, int count) const
{
    QByteArray text;
    std::vector<QByteArray> seen;
    for (const Network &network : knobs.networks) {
        if (std::find(seen.begin(), seen.end(), network.ssid) != seen.end())
            continue;
        seen.push_back(network.ssid);
        const int index = int(seen.size()) - 1;
        if (index < from || (count >= 0 && index >= from + count))
            continue;
        text += "ssid: " + network.ssid.leftJustified(32) +
                " rssi: " + QByteArray::number(network.rssi).rightJustified(4) +
                " chan: " + QByteArray::number(network.channel).rightJustified(3) +
                " mac: " + network.mac.toLatin1() + " sec: " + QByteArray::number(network.security) + "\r\n";
    }
    return QString::fromLatin1(text);
}
