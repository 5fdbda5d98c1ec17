#include "discovery/board_answers.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"

#include <QRegularExpression>

namespace {

bool IsPrintable(QChar c)
{
    return c >= QLatin1Char(' ') && c < QChar(0x7F);
}

// The lines of a reply as a terminal shows them: a CR inside a line goes back to its start, so only
// what follows the last one stays (the firmware rubs out its "PRESS ANY KEY ..." that way). Line
// noise before a line's text (control or 8-bit bytes, which no line of these answers starts with) is
// passed over; the rest of the line must still be in one of the firmware's forms.
QStringList ShownLines(const QString &reply)
{
    QStringList lines;
    for (QString line : SplitAtLf(reply)) {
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

// What the board printed for `command`: the lines after its echo up to the prompt that follows
// them ("> " alone on its line); nothing when the echo or that prompt is missing, so that an answer
// cut short is never read as a complete one. Lines before the echo belong to something else.
std::optional<QStringList> AnswerLines(const QString &reply, const QString &command)
{
    const QStringList lines = ShownLines(reply);
    qsizetype echo = 0;
    while (echo < lines.size() && !IsEcho(lines.at(echo), command))
        ++echo;
    for (qsizetype end = echo + 1; end < lines.size(); ++end) {
        if (lines.at(end) == QLatin1Char(BoardCommand::Prompt))
            return lines.mid(echo + 1, end - echo - 1);
    }
    return std::nullopt;
}

QRegularExpression Form(const char *pattern)
{
    return QRegularExpression(QLatin1String(pattern));
}

} // namespace

// FILES on the flash drive prints "A:" and the directory ("A:/"), then one line per entry sorted by
// name: "   <DIR>  name" for a directory ("." and ".." among them), "HH:MM DD-MM-YYYY" and the size
// padded to 10 then two spaces and the name for a file; then "D directories, F files, N bytes free"
// ("1 directory", "1 file"). After each screenful it prints "PRESS ANY KEY ..." and rubs it out with
// CR, 17 spaces and CR once a key comes. Any other line (a name too long for the console's width
// wraps onto one) makes the listing not understood: a line skipped could be a file the install
// would overwrite.
std::optional<QList<ListedFile>> ReadFilesListing(const QString &reply)
{
    static const QRegularExpression header = Form("^A:/.*$");
    static const QRegularExpression directory = Form("^<DIR>  .+$");
    static const QRegularExpression fileLine = Form("^\\d\\d:\\d\\d \\d\\d-\\d\\d-\\d{4} +(\\d+)  (.+)$");
    static const QRegularExpression summary =
        Form("^(\\d+) director(y|ies), (\\d+) files?, -?\\d+ bytes free$");
    const std::optional<QStringList> lines = AnswerLines(reply, QLatin1String(BoardCommand::Files));
    if (!lines || lines->size() < 2 || !header.match(lines->first()).hasMatch())
        return std::nullopt;
    QList<ListedFile> files;
    int directories = 0;
    int fileLines = 0;
    for (qsizetype i = 1; i + 1 < lines->size(); ++i) {
        const QString &line = lines->at(i);
        if (directory.match(line).hasMatch()) {
            ++directories;
            continue;
        }
        const QRegularExpressionMatch file = fileLine.match(line);
        if (!file.hasMatch())
            return std::nullopt;
        ++fileLines;
        // The firmware keeps its own restart counter in "bootcount"; a board with only that is new.
        if (file.captured(2).toLower() != QLatin1String(BoardReply::FirmwareFile))
            files.append({file.captured(2), IntegerValue(file.captured(1))});
    }
    // The summary counts what the firmware listed: a line lost on the way shows as a count that
    // does not add up.
    const QRegularExpressionMatch end = summary.match(lines->last());
    if (!end.hasMatch() || end.captured(1).toInt() != directories || end.captured(3).toInt() != fileLines)
        return std::nullopt;
    return files;
}

namespace {

// FLASH LIST prints a line for each slot from 1 on: " Slot N in use: "<the program's first line not
// starting with '#>"", " Slot N in use" (no program line at its start), " Slot N available", and
// for the last slot " Slot N in use: Library" when it holds the library.
bool TakeSlotLine(const QString &line, QList<FlashSlot> &slotList)
{
    static const QRegularExpression slotLine =
        Form("^Slot (\\d+) (available|in use|in use: (Library|\"(.*)\"))$");
    const QRegularExpressionMatch slot = slotLine.match(line);
    if (!slot.hasMatch())
        return false;
    FlashSlot entry;
    entry.number = slot.captured(1).toInt();
    entry.inUse = slot.captured(2) != QLatin1String("available");
    entry.firstLine = slot.captured(4).isNull() ? slot.captured(3) : slot.captured(4);
    slotList.append(entry);
    return true;
}

// The slots in order from 1, each once; only the last may be the library.
bool SlotsComplete(const QList<FlashSlot> &slotList)
{
    for (qsizetype i = 0; i < slotList.size(); ++i) {
        if (slotList.at(i).number != i + 1)
            return false;
        if (slotList.at(i).firstLine == QLatin1String("Library") && i + 1 != slotList.size())
            return false;
    }
    return !slotList.isEmpty();
}

// MEMORY prints headings ("Program:", "Library:", "Saved Variables:", "RAM:"), empty lines between
// its parts, and rows of a size in K padded to 4 and a percentage padded to 2 ("   0K ( 0%)")
// followed by what they count. The program row counts the lines in memory, RUN's file-name line
// among them.
bool IsMemoryLine(const QString &line, int &programLines, int &programRows)
{
    static const QRegularExpression heading = Form("^(|Program:|Library:|Saved Variables:|RAM:)$");
    static const QRegularExpression row = Form("^-?\\d+K \\( *-?\\d+%\\)(.*)$");
    static const QRegularExpression program = Form("^ Program \\((\\d+) lines\\)$");
    static const QRegularExpression counted =
        Form("^( \\d+ Embedded C Routines?| \\d+  Embedded Fonts?| Free| Library| General| \\d+ Variables?"
             "| *\\d+ Saved Variables? \\(\\d+ bytes\\))$");
    if (heading.match(line).hasMatch())
        return true;
    const QRegularExpressionMatch size = row.match(line);
    if (!size.hasMatch())
        return false;
    if (const QRegularExpressionMatch lines = program.match(size.captured(1)); lines.hasMatch()) {
        programLines = lines.captured(1).toInt();
        ++programRows;
        return true;
    }
    return counted.match(size.captured(1)).hasMatch();
}

} // namespace

// The firmware prints, in this order: the string MM.INFO$(CURRENT) gives (what follows the '# at
// the start of the program's first line: the file name RUN put there, "A:/timer.bas"; NONE when
// the first line is no such comment or no program is in memory); FLASH LIST's slot lines; then
// MEMORY's table. A line in no form of these makes the whole answer not understood.
std::optional<MemoryAndFlash> ReadMemoryAndFlash(const QString &reply)
{
    const std::optional<QStringList> lines =
        AnswerLines(reply, QLatin1String(BoardCommand::WhatWouldBeErased));
    if (!lines || lines->isEmpty())
        return std::nullopt;
    MemoryAndFlash found;
    const QString &current = lines->first();
    if (current.isEmpty() || current.startsWith(QLatin1String(BoardReply::ErrorStart)))
        return std::nullopt;
    if (current != QLatin1String("NONE"))
        found.programFile = current;
    qsizetype i = 1;
    while (i < lines->size() && TakeSlotLine(lines->at(i), found.flashSlots))
        ++i;
    if (!SlotsComplete(found.flashSlots) || i == lines->size() || lines->at(i) != QLatin1String("Program:"))
        return std::nullopt;
    int programRows = 0;
    for (; i < lines->size(); ++i) {
        if (!IsMemoryLine(lines->at(i), found.programLines, programRows))
            return std::nullopt;
    }
    if (programRows != 1)
        return std::nullopt;
    return found;
}
