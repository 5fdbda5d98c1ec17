#pragma once

#include <QString>
#include <QStringList>

struct ToolContext;

// The board a search chose, with its answer to OPTION LIST (for the form).
struct BoardSearchResult {
    bool found = false;
    QString portName;
    QString optionListReply;
};

// Identifies the board on every entry of ComboComPort and selects the one to use: a new board
// before one with files, among equals the first listed. installFileNames: the names the install pack
// puts on a board (see ClassifyFilesReply). The caller holds the busy state.
BoardSearchResult SearchForBoard(ToolContext &ctx, const QStringList &installFileNames);
