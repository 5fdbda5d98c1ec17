/*
 * Feeds the reporter's log: text is cut into lines, next steps are worded by the front end, and a
 * secret can be masked by a plain search.
 */
#include "foundation/log_pane.h"

#include "foundation/text_rules.h"
#include "foundation/tool_context.h"

void LogText(Reporter &reporter, const QString &text)
{
    const QStringList pieces = SplitAtLf(RemoveCr(text));
    // A lone LF gives two empty pieces and logs nothing; an empty text gives one piece, which is
    // logged.
    const bool single = pieces.size() == 1;
    for (const QString &piece : pieces) {
        if (!piece.isEmpty() || single)
            reporter.Log(piece);
    }
}

void LogLine(ToolContext &ctx, const QString &text)
{
    LogText(ctx.reporter, text);
}

void LogStep(ToolContext &ctx, const QString &before, NextStep step, const QString &after)
{
    LogText(ctx.reporter, before + ctx.reporter.Words(step) + after);
    ctx.reporter.PointAt(step);
}

QString MaskSecret(const QString &secret, const QString &text)
{
    // An empty search text would match without moving from forward, so the loop would never end.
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
