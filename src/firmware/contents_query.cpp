#include "firmware/contents_query.h"

#include "firmware/answer_lines.h"
#include "link/board_commands.h"

#include <QRegularExpression>

const QLatin1String ContentsCommand("? MM.INFO$(CURRENT) : FLASH LIST : MEMORY");

namespace {

QRegularExpression Form(const char *pattern)
{
    return QRegularExpression(QLatin1String(pattern));
}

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
std::optional<BoardContents> ReadContents(const QString &reply)
{
    const std::optional<QStringList> lines = AnswerLines(reply, ContentsCommand);
    if (!lines || lines->isEmpty())
        return std::nullopt;
    BoardContents found;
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

// A short reply that ends with the prompt: read until the prompt, not for a fixed time.
BoardResult<std::optional<BoardContents>> Contents(BoardDialogue &dialogue)
{
    const BoardDialogue::Answer answer = dialogue.SendCommandUntilPrompt(ContentsCommand);
    if (!answer.complete)
        return BoardResult<std::optional<BoardContents>>::Ended(dialogue.UnfinishedEnd());
    return BoardResult<std::optional<BoardContents>>::Of(ReadContents(answer.text));
}
