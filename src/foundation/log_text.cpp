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

namespace {

constexpr QLatin1String EightStars("********");

bool IsLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Where `count` characters that are not line ends end, from `from` on (or the text's end).
qsizetype SkipCharacters(const QString &text, qsizetype from, qsizetype count)
{
    qsizetype i = from;
    for (qsizetype taken = 0; i < text.size() && taken < count; ++i) {
        if (!IsLineEnd(text.at(i)))
            ++taken;
    }
    return i;
}

// A character of the secret lost or changed on the way (line noise) or one more let in: the secret
// in the echo is taken to be this many characters shorter or longer, as long as what follows it in
// the line is found after it.
constexpr qsizetype SecretSlack = 3;

// The end of the copy of the command whose text before the secret ends at `secretStart`: where the
// text after the secret ends. When that is not found (the echo was cut short, or garbled past the
// secret), the secret's characters and a few more are taken, to the end of their line.
qsizetype CopyEnd(const QString &text, qsizetype secretStart, const SecretCommand &command)
{
    const QStringView after = QStringView(command.text).mid(command.at + command.length);
    for (qsizetype slack = 0; slack <= SecretSlack; ++slack) {
        for (const qsizetype length : {command.length + slack, command.length - slack}) {
            if (length < 0)
                continue;
            const qsizetype secretEnd = SkipCharacters(text, secretStart, length);
            const qsizetype end = after.isEmpty() ? secretEnd : MatchAcrossLineEnds(text, secretEnd, after);
            if (end >= 0)
                return end;
            if (slack == 0)
                break;
        }
    }
    qsizetype end = SkipCharacters(text, secretStart, command.length + SecretSlack);
    while (end < text.size() && !IsLineEnd(text.at(end)))
        ++end;
    return end;
}

} // namespace

QString SecretCommand::Masked() const
{
    if (!Holds())
        return text;
    return text.left(at) + EightStars + text.mid(at + length);
}

QString MaskSecret(const SecretCommand &command, const QString &text)
{
    if (!command.Holds() || command.at <= 0)
        return text;
    const QStringView before = QStringView(command.text).left(command.at);
    const QString masked = command.Masked();
    QString result;
    qsizetype from = 0;
    for (TextSpan copy = FindAcrossLineEnds(text, before); copy.start >= 0;
         copy = FindAcrossLineEnds(text, before, from)) {
        result += QStringView(text).mid(from, copy.start - from);
        result += masked;
        from = CopyEnd(text, copy.end, command);
    }
    result += QStringView(text).mid(from);
    return result;
}
