#include "install/console_transfer.h"

#include "link/board_console.h"

namespace {

// The longest pause between pumps while a byte is waited for, as the event pump's own.
constexpr qint64 PauseForByteMs = 20;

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
            // A pause that ends as soon as a byte arrives, so it costs no time; it is as long as the
            // front end may wait for its next pump: each look at the port is a call on its thread,
            // and the board's own waits (seconds of quiet before it asks) would otherwise be spent
            // looking a thousand times a second.
            console.port.WaitForInput(qMin(PauseForByteMs, deadline - clock.Now()));
        }
    };
    auto write = [&console](const char *bytes, qint64 count) { return console.port.Write(bytes, count); };
    return ByteLink{readByte, write, console.Tool().clock};
}

XmodemResult SendOverConsole(BoardConsole &console, const QString &receiveCommand, const char *data,
                             qint64 size, const XmodemProgress &progress)
{
    const LineBefore lineBefore =
        console.dialogue.HandOverWith(receiveCommand) ? LineBefore::Heard : LineBefore::Quiet;
    const XmodemResult result =
        XmodemSend(ConsoleByteLink(console), lineBefore, data, size, progress, console.Tool().stop);
    LogFailure(console, result);
    return result;
}
