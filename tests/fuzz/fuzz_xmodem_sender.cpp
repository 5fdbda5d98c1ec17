// The XMODEM sender against a receiver that answers with any bytes: they arrive in pieces, each after
// a pause of as many milliseconds (times 40) as its first byte says. A 3-block file must end, sent
// or not, within the sum of every wait the sender allows, with the window pumped all along; the
// address sanitizer watches the buffers.
#include "install/xmodem_sender.h"
#include "link/board_console.h"
#include "support/scripted_device.h"
#include "support/tool_fixture.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qsizetype PieceSize = 5;
// 0.7 s to start the receiver, 30 s for its first ask, 10 tries of 10 s for each of the 3 blocks,
// 10 tries of 5 s for the end, and slack for the pauses between.
constexpr qint64 LimitMs = 700 + 30000 + 3 * 10 * 10000 + 10 * 5000 + 10000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ScriptedToolFixture b;
    if (!b.ctx.console.Open("COM5", 2))
        std::abort();
    const qint64 start = b.clock.Now();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qint64 at = start;
    for (qsizetype i = 0; i < bytes.size(); i += PieceSize) {
        const QByteArray piece = bytes.mid(i, PieceSize);
        at += 40 * qint64(quint8(piece.at(0)));
        b.board.ReplyAt(at, piece);
    }
    QByteArray file(300, 'x'); // three blocks, the last one short
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 7);
    b.window.ResetPumpGap();
    const bool sent =
        XmodemSend(b.ctx.console, "XMODEM RECEIVE \"timer.bas\"", file.constData(), file.size());
    (void)sent;
    if (b.clock.Now() - start > LimitMs)
        std::abort();
    if (b.window.LongestPumpGap() > 30)
        std::abort();
    b.ctx.console.Close();
    return 0;
}
