#include "firmware/files_query.h"

#include "firmware/answer_lines.h"
#include "foundation/text_rules.h"

#include <QRegularExpression>

const QLatin1String FilesCommand("FILES");

namespace {

// The firmware's own file, which it keeps on every board (its restart count).
const QLatin1String FirmwareFile("bootcount");

// A board with many files lists them for longer than a command's usual reply time, so the listing
// is read until the prompt comes back after it, however long that takes, as long as lines keep
// coming. A listing cut short has no "bytes free" line and leaves the board unrecognised, which the
// install does not take for new without a person's answer.
constexpr qint64 FilesQuietMs = 5000;        // no byte for this long: the board has stopped listing
constexpr qint64 FilesSafetyLimitMs = 60000; // a board that never stops printing is left after this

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
FilesListing ReadFilesListing(const QString &reply)
{
    static const QRegularExpression header = Form("^A:/.*$");
    static const QRegularExpression directory = Form("^<DIR>  .+$");
    static const QRegularExpression fileLine = Form("^\\d\\d:\\d\\d \\d\\d-\\d\\d-\\d{4} +(\\d+)  (.+)$");
    static const QRegularExpression summary =
        Form("^(\\d+) director(y|ies), (\\d+) files?, -?\\d+ bytes free$");
    const std::optional<QStringList> lines = AnswerLines(reply, FilesCommand);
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
        if (file.captured(2).toLower() != FirmwareFile)
            files.append({file.captured(2), IntegerValue(file.captured(1))});
    }
    // The summary counts what the firmware listed: a line lost on the way shows as a count that
    // does not add up.
    const QRegularExpressionMatch end = summary.match(lines->last());
    if (!end.hasMatch() || end.captured(1).toInt() != directories || end.captured(3).toInt() != fileLines)
        return std::nullopt;
    return files;
}

BoardResult<FilesListing> Files(BoardDialogue &dialogue)
{
    const BoardDialogue::Answer answer =
        dialogue.SendListingCommand(FilesCommand, FilesQuietMs, FilesSafetyLimitMs);
    if (!answer.complete)
        return BoardResult<FilesListing>::Ended(dialogue.UnfinishedEnd());
    return BoardResult<FilesListing>::Of(ReadFilesListing(answer.text));
}
