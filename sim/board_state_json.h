#pragma once

#include <QByteArray>

class SimulatedBoard;

// The board's lasting state as JSON, for tests that watch a board served in another process:
// "files" (name -> size), "fileContents" (name -> base64 bytes), "optionList" (the text OPTION LIST
// prints now), "flashSlot1" (its first line), "programMemorySize", "timerRunning", "commands"
// (every command line executed), "restarts" and "transfers".
QByteArray BoardStateJson(const SimulatedBoard &board);
