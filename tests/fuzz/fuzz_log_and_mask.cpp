// LogLine and MaskSecret on any text and any secret (the input is split at its first zero byte):
// log lines never hold a line break, and a secret never survives masking.
#include "foundation/log_pane.h"
#include "support/tool_fixture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString secret = split < 0 ? QString() : QString::fromLatin1(bytes.left(split));
    const QString text = QString::fromLatin1(split < 0 ? bytes : bytes.mid(split + 1));

    const QString masked = MaskSecret(secret, text);
    // The mask is made of asterisks, so a secret with an asterisk can meet one; any other cannot.
    if (!secret.isEmpty() && !secret.contains(QLatin1Char('*')) && masked.contains(secret))
        std::abort();

    ToolFixture f;
    LogLine(f.ctx.tool, masked);
    const qsizetype lineFeeds = text.count(QLatin1Char('\n'));
    if (f.window.Log().size() > lineFeeds + 1)
        std::abort();
    for (const QString &line : f.window.Log()) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            std::abort();
    }
    return 0;
}
