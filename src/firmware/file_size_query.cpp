#include "firmware/file_size_query.h"

#include "foundation/text_rules.h"
#include "link/console_text.h"

#include <algorithm>

QString FileSizeCommand(const QString &name)
{
    return QStringLiteral("? MM.Info(FILESIZE ") + QuoteText(name) + QStringLiteral(")");
}

// The answer holds the echoed command line and the prompt as well, so it is read line by line and
// only a line that is a number alone counts. An error (a name the firmware will not take) is an
// answer without a size, shown as the board gave it.
FileSizeReading ReadFileSize(const QString &answer)
{
    FileSizeReading reading;
    const QString text = RemoveCr(answer);
    reading.shown = TrimSpaces(text);
    for (const QString &piece : SplitAtLf(text)) {
        const QString line = TrimSpaces(piece);
        const bool digitsOnly = !line.isEmpty() && std::all_of(line.cbegin(), line.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        bool fits = false;
        const qint64 size = line.toLongLong(&fits);
        if (digitsOnly && fits) {
            reading.size = size;
            break;
        }
    }
    return reading;
}

BoardResult<FileSizeReading> FileSize(BoardDialogue &dialogue, const QString &name)
{
    const QString command = FileSizeCommand(name);
    const BoardDialogue::Answer answer = dialogue.SendCommandUntilPrompt(command);
    if (!answer.complete)
        return BoardResult<FileSizeReading>::Ended(dialogue.UnfinishedEnd());
    return BoardResult<FileSizeReading>::Of(ReadFileSize(answer.text));
}
