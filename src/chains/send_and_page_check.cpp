#include "chains/send_and_page_check.h"

#include "chains/board_as_found.h"
#include "install/timer_page_check.h"

SendResult SendAndCheckTimerPage(BoardConsole &console, const SendRequest &request)
{
    const SendResult result = SendSettings(console, request);
    if (result.outcome != Outcome::Done)
        return result;
    // Only a board whose OPTION LIST shows the install's autorun gets its timer started again, and
    // only a timer on its network names an address.
    if (const std::optional<PageAddress> page = StartStoppedProgramsAgain(console))
        CheckTimerPage(console, *page);
    return result;
}
