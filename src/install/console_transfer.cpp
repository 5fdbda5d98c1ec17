#include "install/console_transfer.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/board_console.h"

namespace {

// Input dropped before the command is typed: what the board printed last (the prompt after a
// transfer's end) must not pass for the echo or for the receiver's request. It is read until the
// line has been quiet a moment, this long at most.
constexpr qint64 StaleInputMs = 200;
// The board's echo of the typed command, dropped: read until it is whole, this long at most.
constexpr qint64 EchoMs = 500;

// Types the receive command line; with no echo at all, the first byte after the CR cannot be a
// letter of it.
LineBefore StartReceiver(BoardConsole &console, const QString &receiveCommand)
{
    console.dialogue.CollectUntil(BoardDialogue::Ending(), 0, StaleInputMs, BoardDialogue::AnswerQuietMs);
    console.port.WriteText(receiveCommand);
    const auto whole = [&receiveCommand](const QString &text) {
        return FindAcrossLineEnds(text, receiveCommand).start >= 0;
    };
    const bool echoed =
        !console.dialogue.CollectUntil(whole, BoardDialogue::AnswerQuietMs, EchoMs).text.isEmpty();
    // The CR starts the receiver whose command line was typed before it.
    console.port.WriteText(QString(QLatin1Char(BoardCommand::CarriageReturn)));
    return echoed ? LineBefore::Heard : LineBefore::Quiet;
}

void LogFailure(BoardConsole &console, const XmodemResult &result)
{
    if (result.end == XmodemEnd::NotStarted)
        console.log.Line(QStringLiteral("  The Pico did not start the transfer. ") + result.startText);
    if (result.end == XmodemEnd::BlockRefused)
        console.log.Line(QStringLiteral("  Block %1 of %2 was not accepted after %3 tries.")
                             .arg(result.refusedBlock)
                             .arg(result.blocks)
                             .arg(XmodemBlockTries));
    if (result.end == XmodemEnd::EotUnanswered)
        console.log.Line(
            QStringLiteral("  The Pico did not acknowledge the end of the transfer (EOT) after %1 tries.")
                .arg(XmodemEotTries));
}

} // namespace

ByteLink ConsoleByteLink(BoardConsole &console)
{
    auto readByte = [&console](qint64 ms) -> std::optional<unsigned char> {
        const Clock &clock = console.Tool().clock;
        const qint64 deadline = clock.Now() + ms;
        char byte = 0;
        for (;;) {
            if (console.port.BytesWaiting() >= 1 && console.port.Read(&byte, 1) == 1)
                return static_cast<unsigned char>(byte);
            if (clock.Now() >= deadline)
                return std::nullopt;
            console.dialogue.Pump();
            // A 1 ms pause that ends as soon as a byte arrives.
            console.port.WaitForInput(1);
        }
    };
    auto write = [&console](const char *bytes, qint64 count) { return console.port.Write(bytes, count); };
    return ByteLink{readByte, write, console.Tool().clock};
}

XmodemResult SendOverConsole(BoardConsole &console, const QString &receiveCommand, const char *data,
                             qint64 size, const XmodemProgress &progress)
{
    const LineBefore lineBefore = StartReceiver(console, receiveCommand);
    const XmodemResult result =
        XmodemSend(ConsoleByteLink(console), lineBefore, data, size, progress, console.Tool().stop);
    LogFailure(console, result);
    return result;
}
