#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// What identification found on a board, from its FILES listing, its flash slots and its program
// memory; the install decides by it.
enum class BoardKind {
    None,     // nothing classified yet
    New,      // no file but the firmware's own bootcount, no program, no flash slot in use
    HasFiles, // files, a program or a flash slot of its own: the install is refused
    // Its answers were not understood, so what it holds is not known; treated as new after a
    // person's answer.
    Unrecognised,
    // It holds only what the install pack puts there, not all of it: an earlier install stopped or
    // failed before it was done. The install goes ahead over it after a question that says so.
    UnfinishedInstall,
    // Every file of the pack at its size, the boot loader in flash slot 1 and the autorun set to it:
    // an install that finished. The install puts it on again after a question that says so.
    Installed,
    // Files under the pack's names (at its sizes, or whole blocks short of them) and nothing else of
    // the user's, but no install marker: no install of this tool left them, so they may be the user's
    // own work. The install replaces them only after a question that names them, never when the
    // question was answered ahead.
    PackNamedFiles,
};

// Whether INSTALL TIMER may start on a board of this kind: never over files, a program or a flash
// slot of the user's, and only once its Wi-Fi is set up (the timer is reached over the network). A
// board not yet identified (None) may: the install identifies it first. The window enables the button
// by it, a send says the install is available by it, and the install refuses by it.
bool InstallAllowed(BoardKind kind, bool wifiConfigured);
// A board's kind in a few words, for a list of several boards ("new", "has files of its own").
QString BoardKindName(BoardKind kind);

// One file the install puts on a board, at its size in the pack (a whole number of XMODEM blocks).
struct PackFile {
    QString name;
    qint64 size = 0;
};

// What an install leaves on a board, so that identification can tell it from the user's own.
struct PackFootprint {
    std::vector<PackFile> files;
    QString bootLoaderFirstLine; // the boot loader's first line, as FLASH LIST shows it for its slot
    // The file the install keeps on the board from before it puts anything there until every file
    // has been found at its size: known by its name and exact size together.
    PackFile marker;
};

// What identification saw on a board that an install would erase or replace, for the install's
// question and the report line.
struct BoardHoldings {
    bool programInMemory = false; // NEW clears it
    QString programFile;          // the file RUN loaded it from ("A:/timer.bas"); empty when typed
    bool programIsPacks = false;  // loaded from a file of the pack that is the pack's, size and all
    QList<int> slotsInUse;        // flash slots FLASH ERASE ALL erases
    bool bootLoaderInSlot1 = false;
    bool installMarker = false; // the install's marker file: an install of this tool began and did not finish
    QStringList packFiles;  // files of the pack's names at its sizes, or cut short: the install replaces them
    QStringList otherFiles; // every other file but bootcount (the pack's names at other sizes among them)
};

// Flash slots the user's, not the install's boot loader in slot 1.
QList<int> UsersSlots(const BoardHoldings &holdings);
// What a board holds of the user's, as a phrase ("a program in its memory, a program in flash slot
// 2 and files of its own"); empty when it holds nothing of the user's.
QString UsersHoldingsText(const BoardHoldings &holdings);
// "a", "a and b", "a, b and c".
QString ListText(const QStringList &parts);
// "1", "1 and 3", "1, 2 and 3".
QString NumbersText(const QList<int> &numbers);
