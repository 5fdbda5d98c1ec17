#pragma once

#include "seams/page_fetch.h"

#include <optional>

class BoardConsole;

// Reading a board that runs a program means stopping the program (Ctrl-C). Before an operation lets
// go of the boards it read, each program it stopped is started again where the board starts it by
// itself: a board whose AUTORUN is set is restarted, and for the installed timer its start-up line
// is waited for. Where nothing starts it, the line that said it was stopped stands. Nothing is done
// after a stop request: the user asked for the tool to leave the board alone.
// Where the timer started again serves its page (its start-up line's address, the web server's port
// in the OPTION LIST read before the restart); empty when no timer started again on its network.
std::optional<PageAddress> StartStoppedProgramsAgain(BoardConsole &console);
