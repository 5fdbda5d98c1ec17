#pragma once

#include "link/board_dialogue.h"

#include <QString>
#include <optional>

// The size of a file on the board's drive, as the firmware gives it for
// `? MM.Info(FILESIZE "name")`: its size in bytes on a line of its own. MMBasic 6.03 gives 0 for a
// name that is not on the A: drive and for a directory as well (it counts only a regular file), and
// -1 when the B: drive's card does not start.
struct FileSizeReading {
    std::optional<qint64> size; // the file's size; none when the answer held no size
    QString shown;              // the answer as the board gave it, spaces trimmed, for the log
};

// The command that asks for the size of `name`.
QString FileSizeCommand(const QString &name);
// Reads the answer to a FileSizeCommand: the first line that holds only digits (the echo never
// does). A file's size is never negative, so -1 and -2 are no size; 0 is read as a size, though the
// file may not be there.
FileSizeReading ReadFileSize(const QString &answer);
// Asks the board for the size of `name`.
BoardResult<FileSizeReading> FileSize(BoardDialogue &dialogue, const QString &name);
