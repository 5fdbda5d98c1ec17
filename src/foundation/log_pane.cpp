#include "foundation/log_pane.h"

#include "foundation/text_rules.h"
#include "foundation/tool_context.h"

void LogLine(ToolContext &ctx, const QString &text)
{
    const QStringList pieces = SplitAtLf(RemoveCr(text));
    // A text without a line feed is always one line, even an empty one (a spacer); the empty pieces
    // of a text with line feeds are dropped.
    const bool single = pieces.size() == 1;
    for (const QString &piece : pieces) {
        if (!piece.isEmpty() || single)
            ctx.window.AppendLogLine(piece);
    }
    ctx.window.ScrollLogToEnd();
}

void ClearLog(ToolContext &ctx)
{
    ctx.window.ClearLogLines();
}

QString MaskSecret(const ToolContext &ctx, const QString &text)
{
    const QString &secret = ctx.state.maskedSecret;
    if (secret.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(secret, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result += QStringView(text).mid(from, at - from);
        result += QLatin1String("********");
        from = at + secret.size();
    }
    result += QStringView(text).mid(from);
    return result;
}
