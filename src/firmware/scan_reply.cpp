#include "firmware/scan_reply.h"

#include "foundation/console_name.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"

#include <QStringList>
#include <algorithm>

namespace {

// WEB SCAN prints one line per network: "ssid: <name> rssi: <dBm> chan: ...", the name padded with
// spaces to 32 bytes (a 32-byte name has none) and empty for a hidden network. The line may stand
// after other text on its line (an echo or a prompt left without its line end), so the marker is
// looked for anywhere in it.
const QLatin1String SsidMarker("ssid:");
const QLatin1String RssiMarker(" rssi:");

// False for lines that are not a network (the echoed command, the prompt, an error text). A hidden
// network's line is a network with an empty name: its name ends where " rssi:" starts, so the
// padding is never taken for a name, nor "rssi:" after it.
bool ParseNetworkLine(const QString &line, FoundNetwork &network)
{
    const qsizetype p = line.indexOf(SsidMarker);
    if (p < 0)
        return false;
    const qsizetype nameStart = p + SsidMarker.size();
    // A name that itself holds " rssi:" is cut there: the board does not quote names.
    const qsizetype q = line.indexOf(RssiMarker, nameStart);
    if (q < 0)
        return false;
    network.ssid = NameFromConsole(TrimSpaces(line.mid(nameStart, q - nameStart)));
    const QString strength = TrimSpaces(line.mid(q + RssiMarker.size()));
    network.value = IntegerValue(strength.left(strength.indexOf(QLatin1Char(' '))));
    return true;
}

bool TellsFailure(const QString &line)
{
    return line.contains(QLatin1String(BoardReply::ErrorMark)) ||
           line.contains(QLatin1String("failed"), Qt::CaseInsensitive);
}

} // namespace

QString ScanFailureLine(const QString &reply)
{
    QStringList lines = SplitAtLf(RemoveCr(reply));
    lines.removeLast(); // not ended yet: more of it may come
    for (const QString &line : lines) {
        FoundNetwork network;
        if (ParseNetworkLine(line, network))
            continue;
        const QString trimmed = TrimSpaces(line);
        if (TellsFailure(trimmed))
            return trimmed;
    }
    return QString();
}

bool HasNetworkLine(const QString &reply)
{
    const QStringList lines = SplitAtLf(reply);
    FoundNetwork network;
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](const QString &line) { return ParseNetworkLine(line, network); });
}

bool ListedByItsOwnScan(const QString &reply)
{
    const qsizetype performing = reply.lastIndexOf(QLatin1String("Performing wifi scan"));
    return HasNetworkLine(performing < 0 ? reply : reply.mid(performing));
}

QVector<FoundNetwork> ParseScanReply(const QString &reply)
{
    QVector<FoundNetwork> networks;
    const QStringList lines = SplitAtLf(reply);
    for (const QString &line : lines) {
        FoundNetwork found;
        if (!ParseNetworkLine(line, found))
            continue;
        bool known = false;
        // A network seen by more than one access point or on more than one channel: keep its best.
        for (FoundNetwork &row : networks) {
            if (row.ssid == found.ssid) {
                known = true;
                if (found.value > row.value)
                    row.value = found.value;
            }
        }
        if (!known && !found.ssid.isEmpty() && networks.size() < MaxFoundNetworks)
            networks.append(found);
    }
    return networks;
}
