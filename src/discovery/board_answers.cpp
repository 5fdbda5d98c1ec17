#include "discovery/board_answers.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The lines of a reply as a terminal shows them: a CR inside a line goes back to its start, so only
// what follows the last one stays (the firmware rubs out its "PRESS ANY KEY ..." that way).
QStringList ShownLines(const QString &reply)
{
    QStringList lines;
    for (QString line : SplitAtLf(reply)) {
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append(TrimSpaces(line.mid(line.lastIndexOf(QLatin1Char('\r')) + 1)));
    }
    return lines;
}

bool AllDigits(const QString &word)
{
    return !word.isEmpty() &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IsSkippedFilesLine(const QString &line)
{
    return line.isEmpty() || line.startsWith(QLatin1Char('>')) || line.toLower() == QLatin1String("files") ||
           line.endsWith(QLatin1Char('/')) || line.contains(QLatin1String("<DIR>"));
}

// A file line is "12:00 01-01-2024      45824  timer.bas": the first word of digits alone is the
// size, and the name is all that follows it, so "my timer.bas" is never taken for "timer.bas".
ListedFile ReadFileLine(const QString &line)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    for (auto it = word.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (AllDigits(match.captured()))
            return {TrimSpaces(line.mid(match.capturedEnd())), IntegerValue(match.captured())};
    }
    return {line, -1};
}

} // namespace

std::optional<QList<ListedFile>> ReadFilesListing(const QString &reply)
{
    bool bytesFreeSeen = false;
    QList<ListedFile> files;
    for (const QString &line : ShownLines(reply)) {
        // The summary line is how a complete listing is recognised; it never names a file.
        if (line.contains(QLatin1String(BoardReply::FilesEnd))) {
            bytesFreeSeen = true;
            continue;
        }
        if (IsSkippedFilesLine(line))
            continue;
        const ListedFile file = ReadFileLine(line);
        // The firmware keeps its own restart counter in "bootcount"; a board with only that is new.
        if (file.name.toLower() == QLatin1String(BoardReply::FirmwareFile))
            continue;
        files.append(file);
    }
    if (!bytesFreeSeen)
        return std::nullopt;
    return files;
}

// The firmware prints, in this order: the string MM.INFO$(CURRENT) gives (the file name RUN put on
// the program's first line, "A:/timer.bas", or NONE); FLASH LIST's " Slot N in use: "<first line
// not starting with '#>"", " Slot N in use" (no program line at its start), " Slot N available" or
// " Slot N in use: Library"; then MEMORY's table, whose program line reads "   0K ( 0%) Program (0
// lines)" and counts the RUN's file-name line too.
std::optional<MemoryAndFlash> ReadMemoryAndFlash(const QString &reply)
{
    static const QRegularExpression slotLine(QStringLiteral("^Slot (\\d+) (available|in use)(: (.*))?$"));
    static const QRegularExpression programLine(
        QStringLiteral("^\\d+K \\( *\\d+%\\) Program \\((\\d+) lines\\)$"));
    const QStringList lines = ShownLines(reply);
    const qsizetype echo = lines.indexOf(QRegularExpression(QStringLiteral(".*MM\\.INFO\\$\\(CURRENT\\).*"),
                                                            QRegularExpression::CaseInsensitiveOption));
    if (echo < 0 || echo + 1 >= lines.size())
        return std::nullopt;
    MemoryAndFlash found;
    const QString current = lines.at(echo + 1);
    if (current.isEmpty() || current.startsWith(QLatin1String(BoardReply::ErrorStart)))
        return std::nullopt;
    if (current != QLatin1String("NONE"))
        found.programFile = current;
    bool programLineSeen = false;
    for (qsizetype i = echo + 2; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(QLatin1String(BoardReply::ErrorStart)))
            return std::nullopt;
        if (const QRegularExpressionMatch slot = slotLine.match(line); slot.hasMatch()) {
            FlashSlot entry;
            entry.number = slot.captured(1).toInt();
            entry.inUse = slot.captured(2) == QLatin1String("in use");
            QString quoted = slot.captured(4);
            if (quoted.size() >= 2 && quoted.startsWith(QLatin1Char('"')) &&
                quoted.endsWith(QLatin1Char('"')))
                entry.firstLine = quoted.mid(1, quoted.size() - 2);
            else
                entry.firstLine = quoted; // "Library", or nothing
            found.flashSlots.append(entry);
            continue;
        }
        if (const QRegularExpressionMatch program = programLine.match(line); program.hasMatch()) {
            found.programLines = program.captured(1).toInt();
            programLineSeen = true;
        }
    }
    if (found.flashSlots.isEmpty() || !programLineSeen)
        return std::nullopt;
    return found;
}
