#pragma once

#include "wifi/settings_sender.h"

// The send as both front ends run it. A board that joined its network and runs the installed timer
// had the timer stopped to be sent to (each OPTION command restarts the board, and the timer that
// starts then is broken into): it is started again here rather than after, and its page is asked
// for from this computer once its start-up line names its address. The send's outcome is the
// board's, whatever the page check finds.
SendResult SendAndCheckTimerPage(BoardConsole &console, const SendRequest &request);
