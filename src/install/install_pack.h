#pragma once

#include "foundation/board_kind.h"

#include <QString>
#include <QStringList>
#include <vector>

// Where the install pack's bytes come from; the carried pack unless a test gives another.
struct PackSource {
    const char *data = nullptr;
    qint64 length = 0;
};

// One file of the pack: kind "B" is the boot loader (always the first), "F" a file for the board.
struct PackEntry {
    QString kind;
    QString name;
    qint64 size = 0;
    qint64 offset = 0; // of its contents in the pack
};

// A pack read in place: the entries point into the source's bytes, which are never copied.
struct InstallPack {
    PackSource source;
    std::vector<PackEntry> entries;
    qint64 contentTotal = 0; // the sizes of all entries together

    const char *Data(const PackEntry &entry) const { return source.data + entry.offset; }
};

// The pack built into the program.
PackSource CarriedPack();
// One line of the pack from `pos` on (CR dropped, LF ends it); `pos` moves past it.
QString ReadPackLine(const PackSource &source, qint64 &pos);
// False when the pack is damaged: a wrong first line, a size that is not a whole number of blocks
// or does not add up, more than 80 entries, or bytes left over.
bool ReadInstallPack(const PackSource &source, InstallPack &pack);
// The file an install keeps on the board while it runs, so that identification can tell an install
// of this tool that did not finish from files of the user's under the pack's names. No file of the
// pack, and no name a user would pick.
constexpr const char *InstallMarkerName = "pico-wifi-setup.unfinished";
// The marker's one line: it names the pack by a digest of its bytes, and is always of one length.
QString InstallMarkerText(const PackSource &source);
// What the install leaves on a board: every entry after the boot loader under its name and at its
// size (the boot loader goes to flash instead), the boot loader's first line, and the marker at the
// size PRINT # gives it. Empty when the pack is damaged.
PackFootprint InstallFootprint(const PackSource &source);
