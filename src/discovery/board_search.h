#pragma once

#include "foundation/board_kind.h"

#include <QString>
#include <QStringList>

class BoardConsole;

// The board a search chose.
struct BoardSearchResult {
    bool found = false;
    int index = -1; // in the candidates
    QString portName;
    QString optionListReply; // its answer to OPTION LIST, for the form
    BoardKind kind = BoardKind::None;
};

// Identifies the board on each candidate port (the first MaxListedPorts) and chooses the one to
// use: a new board before one with files, among equals the first listed. installFileNames: the
// names the install pack puts on a board (see ClassifyFilesReply).
BoardSearchResult SearchForBoard(BoardConsole &console, const QStringList &candidates,
                                 const QStringList &installFileNames);
