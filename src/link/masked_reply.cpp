#include "link/masked_reply.h"

#include "foundation/log_pane.h"
#include "foundation/tool_context.h"

namespace {

// The end of the line that holds `from`: its first carriage return or line feed, or the text's end.
qsizetype LineEnd(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n'))
            return i;
    }
    return text.size();
}

} // namespace

QString MaskedReply(const ToolContext &ctx, const QString &command, const QString &reply)
{
    const QString &secret = ctx.state.maskedSecret;
    const qsizetype secretAt = secret.isEmpty() ? -1 : command.indexOf(secret);
    // The echo is known by the command's text before the password (OPTION WIFI "ssid", "), which
    // the board echoes before it reaches the password.
    if (secretAt <= 0)
        return MaskSecret(ctx, reply);
    const QString echoStart = command.left(secretAt);
    const QString sent = MaskSecret(ctx, command);
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = reply.indexOf(echoStart, from);
        if (at < 0)
            break;
        result += QStringView(reply).mid(from, at - from);
        result += sent;
        from = LineEnd(reply, at);
    }
    result += QStringView(reply).mid(from);
    return MaskSecret(ctx, result);
}
