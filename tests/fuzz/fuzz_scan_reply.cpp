// Any WEB SCAN reply: at most 60 networks, none with an empty SSID, no SSID twice, and after the
// sort every row at least as strong as the next. A reply that lists a network is never taken for
// one that listed nothing (which the scan would try again).
#include "firmware/scan_reply.h"
#include "wifi/network_scan.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    QVector<FoundNetwork> networks = ParseScanReply(reply);
    if (networks.size() > MaxFoundNetworks)
        std::abort();
    if (!networks.isEmpty() && !HasNetworkLine(reply))
        std::abort();
    QSet<QString> seen;
    for (const FoundNetwork &n : networks) {
        if (n.ssid.isEmpty() || seen.contains(n.ssid))
            std::abort();
        seen.insert(n.ssid);
    }
    const qsizetype before = networks.size();
    SortNetworks(networks);
    if (networks.size() != before)
        std::abort();
    for (qsizetype i = 0; i + 1 < networks.size(); ++i) {
        if (networks.at(i).value < networks.at(i + 1).value)
            std::abort();
    }
    QSet<QString> after;
    for (const FoundNetwork &n : networks)
        after.insert(n.ssid);
    if (after != seen)
        std::abort();
    return 0;
}
