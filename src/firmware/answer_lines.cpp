/*
 * Cuts the answer to one command out of raw console text: the reply becomes lines as a terminal
 * would show them, the command's echo is found among them, and what stands between it and the next
 * bare prompt is returned.
 */
#include "firmware/answer_lines.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"

namespace {

bool IsPrintable(QChar c)
{
    return c >= QLatin1Char(' ') && c < QChar(0x7F);
}

QStringList ShownLines(const QString &reply)
{
    QStringList lines;
    for (QString line : SplitAtLf(reply)) {
        // Trailing CRs go first: the CR of a CR LF ending would otherwise count as the last one,
        // and the search below would cut away the whole line.
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        qsizetype start = line.lastIndexOf(QLatin1Char('\r')) + 1;
        while (start < line.size() && !IsPrintable(line.at(start)))
            ++start;
        lines.append(TrimSpaces(line.mid(start)));
    }
    return lines;
}

// The line editor echoes the command as typed, after the prompt when the prompt was still on the line.
bool IsEcho(const QString &line, const QString &command)
{
    QString typed = line;
    if (typed.startsWith(QLatin1Char(BoardCommand::Prompt)))
        typed = TrimSpaces(typed.mid(1));
    return typed.compare(command, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<QStringList> AnswerLines(const QString &reply, const QString &command)
{
    const QStringList lines = ShownLines(reply);
    // Without an echo this ends at lines.size(), so the prompt loop never runs and the result is
    // nothing.
    qsizetype echo = 0;
    while (echo < lines.size() && !IsEcho(lines.at(echo), command))
        ++echo;
    for (qsizetype end = echo + 1; end < lines.size(); ++end) {
        if (lines.at(end) == QLatin1Char(BoardCommand::Prompt))
            return lines.mid(echo + 1, end - echo - 1);
    }
    return std::nullopt;
}
