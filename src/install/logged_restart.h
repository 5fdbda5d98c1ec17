#pragma once

#include "link/board_console.h"

#include <QString>

// A command of the install after which the board may restart, logged step by step as the install
// logs it: the command, its reply, the wait, and how the board came back (at once when it did not
// restart). A refusal (the board's error line) is the caller's to word.
BoardDialogue::Restarted SendLoggedRestart(BoardConsole &console, const QString &command);
