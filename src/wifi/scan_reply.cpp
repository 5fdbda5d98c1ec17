#include "wifi/scan_reply.h"

#include "foundation/text_rules.h"

#include <QStringDecoder>
#include <QStringList>
#include <utility>

namespace {

// WEB SCAN prints one line per network: "ssid: <name padded with spaces> rssi: <dBm> chan: ...".
const QLatin1String SsidMarker("ssid:");
const QLatin1String RssiMarker(" rssi:");

// Access points broadcast their names as UTF-8, which arrives one character per byte; a name that is
// not valid UTF-8 stays as it came.
QString DecodedName(const QString &name)
{
    bool plain = true;
    for (const QChar c : name) {
        if (c.unicode() > 0xFF)
            return name;
        plain = plain && c.unicode() < 0x80;
    }
    if (plain)
        return name;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(name.toLatin1());
    return utf8.hasError() ? name : decoded;
}

// False for lines that are not a network (the echoed command, the prompt, an error text).
bool ParseNetworkLine(const QString &line, FoundNetwork &network)
{
    if (!TrimSpaces(line).startsWith(SsidMarker))
        return false;
    const qsizetype p = line.indexOf(SsidMarker);
    // A name that itself holds " rssi:" is cut there: the board does not quote names.
    const qsizetype q = line.indexOf(RssiMarker, p);
    if (q < 0)
        return false;
    const qsizetype nameStart = p + SsidMarker.size();
    network.ssid = DecodedName(TrimSpaces(line.mid(nameStart, q - nameStart)));
    const QString strength = TrimSpaces(line.mid(q + RssiMarker.size()));
    network.value = IntegerValue(strength.left(strength.indexOf(QLatin1Char(' '))));
    return true;
}

bool TellsFailure(const QString &line)
{
    return line.contains(QLatin1String("rror")) ||
           line.contains(QLatin1String("failed"), Qt::CaseInsensitive);
}

} // namespace

QString ScanFailureLine(const QString &reply)
{
    QStringList lines = SplitAtLf(RemoveCr(reply));
    lines.removeLast(); // not ended yet: more of it may come
    for (const QString &line : lines) {
        const QString trimmed = TrimSpaces(line);
        if (!trimmed.startsWith(SsidMarker) && TellsFailure(trimmed))
            return trimmed;
    }
    return QString();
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

void SortNetworks(QVector<FoundNetwork> &networks)
{
    const qsizetype n = networks.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        for (qsizetype j = i + 1; j < n; ++j) {
            if (networks.at(j).value > networks.at(i).value)
                std::swap(networks[i], networks[j]);
        }
    }
}
