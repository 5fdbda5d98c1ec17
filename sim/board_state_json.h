#pragma once

#include <QByteArray>
#include <QString>

class SimulatedBoard;

// The board's lasting state as JSON, for tests that watch a board served in another process:
// "files" (name -> size), "fileContents" (name -> base64 bytes), "optionList" (the text OPTION LIST
// prints now), "flashSlot1" (its first line), "programMemorySize", "timerRunning", "commands"
// (every command line executed), "restarts" and "transfers".
// "board" holds what a saved board needs to come back as it was: its files, folders, options
// (password included), program memory and flash slot.
QByteArray BoardStateJson(const SimulatedBoard &board);

// Puts a state written by BoardStateJson back on the board. False, with the reason in error and the
// board untouched, for text that is not such a state.
bool LoadBoardState(SimulatedBoard &board, const QByteArray &json, QString &error);
