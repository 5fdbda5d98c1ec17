#pragma once

#include "seams/page_fetch.h"

#include <QString>
#include <optional>

class BoardConsole;

// Where the timer serves its page: the address in its start-up line ("Timer running at
// http://192.168.4.23/") and the board's web server port as OPTION LIST showed it (0 when it showed
// none: the port the tool's send sets, 80, is tried). Empty when the line names no host's address.
std::optional<PageAddress> TimerPageAddress(const QString &startUpLine, int tcpServerPort);

// "http://192.168.4.23/", with ":port" after the address unless the port is 80.
QString TimerPageUrl(const PageAddress &address);

// Asks for the timer's page from this computer, for a few seconds at most, and says whether it came.
// Only a line of the log: whether this computer reaches the board says nothing of what the board did.
void CheckTimerPage(BoardConsole &console, const PageAddress &address);
