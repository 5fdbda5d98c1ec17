#pragma once

#include "link/board_dialogue.h"

#include <QList>
#include <QString>
#include <optional>

// One file of a FILES listing.
struct ListedFile {
    QString name;
    qint64 size = -1; // -1: the line shows no size before the name
};
// The files of the A: drive; none when the listing was not understood.
using FilesListing = std::optional<QList<ListedFile>>;

// The command that lists the files of the A: drive, one line per entry, then "bytes free".
extern const QLatin1String FilesCommand;

// The files of a FILES reply (echo and prompt included), the firmware's own bootcount left out;
// nothing when the listing has no "bytes free" summary, by which a complete one is recognised, or
// holds a line in no form the firmware prints.
FilesListing ReadFilesListing(const QString &reply);
// Lists the board's files, paging through a listing longer than its screen. An answer cut short
// ends as the dialogue ends it; one that came whole but in no form of the firmware's is a value
// without files.
BoardResult<FilesListing> Files(BoardDialogue &dialogue);
