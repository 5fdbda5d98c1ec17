// The XMODEM sender against a receiver that answers with any bytes: they arrive in pieces, each after
// a pause of as many milliseconds (times 40) as its first byte says. A 3-block file must end, sent
// or not, within the sum of every wait the sender allows, never waiting on the link longer than a
// stop may go unseen; the address sanitizer watches the buffers.
#include "foundation/stop_token.h"
#include "install/xmodem_sender.h"
#include "support/virtual_clock.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

constexpr qsizetype PieceSize = 5;
// 30 s for the receiver's first ask, 10 tries of 10 s for each of the 3 blocks, 10 tries of up to
// 20 s for the end, and slack for the pauses between.
constexpr qint64 LimitMs = 30000 + 3 * 10 * 10000 + 10 * 20000 + 10000;
constexpr qint64 LongestReadMs = 10; // the sender looks at the stop request between reads

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VirtualClock clock;
    std::multimap<qint64, QByteArray> due; // the receiver's pieces, by the time they arrive
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qint64 at = 0;
    for (qsizetype i = 0; i < bytes.size(); i += PieceSize) {
        const QByteArray piece = bytes.mid(i, PieceSize);
        at += 40 * qint64(quint8(piece.at(0)));
        due.emplace(at, piece);
    }
    QByteArray arrived;
    const auto readByte = [&](qint64 ms) -> std::optional<unsigned char> {
        if (ms > LongestReadMs)
            std::abort();
        const qint64 until = clock.Now() + ms;
        for (;;) {
            while (!due.empty() && due.begin()->first <= clock.Now()) {
                arrived += due.begin()->second;
                due.erase(due.begin());
            }
            if (!arrived.isEmpty()) {
                const auto byte = static_cast<unsigned char>(arrived.at(0));
                arrived.remove(0, 1);
                return byte;
            }
            if (due.empty() || due.begin()->first > until) {
                clock.Advance(until - clock.Now());
                return std::nullopt;
            }
            clock.Advance(due.begin()->first - clock.Now());
        }
    };
    const auto write = [](const char *, qint64 count) { return count; };
    QByteArray file(300, 'x'); // three blocks, the last one short
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 7);
    const StopToken stop;
    const XmodemResult result = XmodemSend(ByteLink{readByte, write, clock}, LineBefore::Heard,
                                           file.constData(), file.size(), XmodemProgress(), stop);
    if (result.end == XmodemEnd::Stopped || clock.Now() > LimitMs)
        std::abort();
    return 0;
}
