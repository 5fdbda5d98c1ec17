#pragma once

#include "foundation/board_kind.h"

#include <QString>
#include <QStringList>

class BoardConsole;

// What a board answered when it was identified.
struct Identification {
    bool answered = false; // an MMBasic board answered OPTION LIST and FILES
    QString optionListReply;
    QString filesReply;
    bool programWasStopped = false; // it was running a program, which the break-in stopped
};

// Opens the port, finds the prompt (breaking into a running program), then reads OPTION LIST and
// FILES; the port is closed again. Nothing is logged: the caller says what it found.
Identification IdentifyBoard(BoardConsole &console, const QString &portName);
// installFileNames: the names under which the install pack puts its files on a board; a board that
// holds only those (and bootcount) is an earlier install that did not finish.
BoardKind ClassifyFilesReply(const QString &reply, const QStringList &installFileNames);
void ReportBoardKind(BoardConsole &console, const QString &portName, BoardKind kind, bool programWasStopped);
