// The console exchange against a device that prints whatever the fuzzer gives: the first byte picks
// the operation, the rest arrives in pieces, each piece after a pause of as many milliseconds as its
// first byte says. Every operation ends by its limit on the virtual clock (a collection without an
// ending at exactly its time), returns no more text than arrived, and keeps the window pumped.
#include "link/board_console.h"
#include "support/scripted_device.h"
#include "support/tool_fixture.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qsizetype PieceSize = 37;
constexpr qint64 PumpLimitMs = 30; // the 30 ms idle poll is the longest pause without a pump

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void Schedule(ScriptedBoard &board, const QByteArray &bytes, qint64 start)
{
    qint64 at = start;
    for (qsizetype i = 0; i < bytes.size(); i += PieceSize) {
        const QByteArray piece = bytes.mid(i, PieceSize);
        at += quint8(piece.at(0));
        board.ReplyAt(at, piece);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int operation = data[0] % 4;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    ScriptedToolFixture b;
    BoardConsole &console = b.ctx.console;
    Require(console.port.Open("COM5", 2));
    const qint64 start = b.clock.Now();
    Schedule(b.board, bytes, start);
    b.window.ResetPumpGap();

    QString reply;
    switch (operation) {
    case 0:
        reply = console.dialogue.Collect(1000);
        Require(b.clock.Now() == start + 1000);
        break;
    case 1:
        // Every exchange ends once the board has answered, or at its limit.
        reply = console.dialogue.SendCommandUntilPrompt("FILES").text;
        Require(b.clock.Now() <= start + BoardDialogue::AnswerLimitMs);
        break;
    case 2: {
        // Two tries; a bare ">" is asked the prompt probe, whose answer is read past its ceiling while
        // the device sends.
        console.dialogue.CheckPrompt();
        Require(b.clock.Now() <= start + 2 * (BoardDialogue::PromptCollectMs + BoardDialogue::AnswerLimitMs));
        break;
    }
    case 3:
        reply = console.dialogue.SendCommand("OPTION LIST").text;
        Require(b.clock.Now() <= start + 2 * BoardDialogue::AnswerLimitMs);
        break;
    }
    // One character per byte at most: zero bytes and terminal sequences are dropped, nothing is ever
    // invented, and no ESC gets through to the log or a terminal.
    Require(reply.size() <= bytes.size());
    for (const QChar c : reply)
        Require(c.unicode() != 0 && c.unicode() != 0x1B && c.unicode() <= 0xFF);
    Require(b.window.LongestPumpGap() <= PumpLimitMs);
    console.port.Close();
    return 0;
}
