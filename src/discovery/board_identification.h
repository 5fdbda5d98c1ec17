#pragma once

#include "firmware/contents_query.h"
#include "firmware/files_query.h"
#include "firmware/network_status_query.h"
#include "firmware/options_query.h"
#include "foundation/board_kind.h"
#include "link/board_dialogue.h"

#include <QString>
#include <QStringList>
#include <optional>

class BoardConsole;

// What a board answered when it was identified.
struct Identification {
    bool answered = false;                 // an MMBasic board answered OPTION LIST
    BoardOptions options;                  // its OPTION LIST, as far as it came
    FilesListing files;                    // none: not asked, cut short or not understood
    std::optional<BoardContents> contents; // its program memory and flash slots; none likewise
    bool programWasStopped = false;        // it was running a program, which the break-in stopped
    // Whether it is on its network; asked only of a board with Wi-Fi settings stored, once every
    // other answer came back. None: not asked, or no answer.
    std::optional<NetworkStateReading> network;
};

// What the answers tell of a board: its kind, and what an install would erase or replace on it.
struct BoardFindings {
    BoardKind kind = BoardKind::None;
    BoardHoldings holdings;
    bool filesRead = false;          // the FILES listing was complete
    bool memoryAndFlashRead = false; // the program memory and flash slots were understood
};

// Opens the port, finds the prompt (breaking into a running program), then reads OPTION LIST, FILES
// and what is in program memory and in the flash slots, and, with Wi-Fi settings stored, whether the
// board is on its network; the port is closed again. Nothing is logged: the caller says what it found.
Identification IdentifyBoard(BoardConsole &console, const QString &portName,
                             BoardDialogue::BreakInWhere breakIn = BoardDialogue::BreakInWhere::OnAnyPort);
// pack: what the install puts on a board. A board that holds only that (and bootcount) is one the
// install may go over; anything else of the user's makes it a board with files.
BoardFindings ClassifyBoard(const Identification &found, const PackFootprint &pack);
void ReportBoardKind(BoardConsole &console, const QString &portName, const BoardFindings &findings,
                     bool programWasStopped);