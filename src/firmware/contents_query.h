#pragma once

#include "link/board_dialogue.h"

#include <QList>
#include <QString>
#include <optional>

// One flash slot as FLASH LIST shows it.
struct FlashSlot {
    int number = 0;
    bool inUse = false;
    QString firstLine; // the program's first line, as FLASH LIST quotes it; empty when it quotes none
};

// What the board said of its program memory and its flash slots.
struct BoardContents {
    int programLines = 0; // MEMORY's "Program (N lines)": 0 when no program is in memory
    QString programFile;  // the file RUN loaded the program from ("A:/timer.bas"); empty for NONE
    QList<FlashSlot> flashSlots;
};

// What an install would erase, asked in one line with one reply: the file the program in memory was
// loaded from by RUN ("A:/timer.bas"; "NONE" for a typed one or none), a line per flash slot
// (" Slot 1 in use: \"<first line>\"", " Slot 2 available"), then MEMORY's table with its
// "Program (N lines)".
extern const QLatin1String ContentsCommand;

// The reply to ContentsCommand (echo and prompt included); nothing when one of its three answers is
// missing, an error came instead, or a line is in no form the firmware prints.
std::optional<BoardContents> ReadContents(const QString &reply);
// Asks a board at its prompt what its program memory and flash slots hold. An answer cut short ends
// as the dialogue ends it; one in no form of the firmware's is a value without contents.
BoardResult<std::optional<BoardContents>> Contents(BoardDialogue &dialogue);
