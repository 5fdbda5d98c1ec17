// LogLine and MaskSecret on any text and any secret (the input is split at its first zero byte: the
// secret, then the text): log lines never hold a line break; the board's echo of the command that
// carries the secret, with line ends put into it where the text's bytes say, never shows the secret
// after masking, whatever comes before it.
#include "foundation/log_text.h"
#include "support/tool_fixture.h"

#include <cstdint>
#include <cstdlib>

namespace {

// What the form lets through: printable ASCII without the double quote, and here no asterisk (the
// mask is made of them).
QString TypableSecret(const QByteArray &bytes)
{
    QString secret;
    for (const char byte : bytes) {
        if (byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '*')
            secret += QLatin1Char(byte);
    }
    return secret;
}

// The command's echo, wrapped after each character as the next byte of `wraps` says.
QString WrappedEcho(const QString &command, const QByteArray &wraps)
{
    static const char *const lineEnds[] = {"", "\r\n", "\r", "\n"};
    QString echo;
    for (qsizetype i = 0; i < command.size(); ++i) {
        echo += command.at(i);
        if (i < wraps.size())
            echo += QLatin1String(lineEnds[static_cast<unsigned char>(wraps.at(i)) % 4]);
    }
    return echo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString secret = split < 0 ? QString() : TypableSecret(bytes.left(split));
    const QByteArray rest = split < 0 ? bytes : bytes.mid(split + 1);
    const QString text = QString::fromLatin1(rest);

    const QString before = QStringLiteral("OPTION WIFI \"n\", \"");
    const SecretCommand command{before + secret + QLatin1Char('"'), before.size(), secret.size()};
    const QString echo = WrappedEcho(command.text, rest);
    const QString masked = MaskSecret(command, text + QStringLiteral("\r\n> ") + echo);
    const QString maskedEcho = MaskSecret(command, echo);
    if (!secret.isEmpty()) {
        // The whole echo is the masked line; only the line ends after its last character stay.
        if (!maskedEcho.startsWith(command.Masked()))
            std::abort();
        for (const QChar c : QStringView(maskedEcho).mid(command.Masked().size())) {
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                std::abort();
        }
    }

    ToolFixture f;
    LogLine(f.ctx.tool, masked);
    const qsizetype lineFeeds = masked.count(QLatin1Char('\n'));
    if (f.window.Log().size() > lineFeeds + 1)
        std::abort();
    for (const QString &line : f.window.Log()) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            std::abort();
    }
    return 0;
}
