/*
 * Splits log text into lines for the reporter and masks the secret in copies of a command. LogLine
 * and LogStep both go through LogText, so its line rules hold for them too.
 */
#include "foundation/log_text.h"

#include "foundation/text_rules.h"
#include "foundation/tool_context.h"

void LogText(Reporter &reporter, const QString &text)
{
    const QStringList pieces = SplitAtLf(RemoveCr(text));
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

QString SecretCommand::Masked() const
{
    if (!Holds())
        return text;
    // With text X "pw", at 3 and length 2, the result is X "********": the quotes lie outside the
    // span and stay.
    return text.left(at) + shownAs + text.mid(at + length);
}

QString MaskSecret(const SecretCommand &command, const QString &text)
{
    if (!command.Holds())
        return text;
    const QString masked = command.Masked();
    QString result;
    qsizetype from = 0;
    for (TextSpan copy = FindAcrossLineEnds(text, command.text); copy.start >= 0;
         copy = FindAcrossLineEnds(text, command.text, from)) {
        result += QStringView(text).mid(from, copy.start - from);
        result += masked;
        // The search resumes in the original text after this copy, so the masked line is never
        // searched itself.
        from = copy.end;
    }
    result += QStringView(text).mid(from);
    return result;
}
