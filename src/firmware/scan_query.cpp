#include "firmware/scan_query.h"

#include "foundation/text_rules.h"

namespace {

// "ssid: ... rssi: ..." lines, then the prompt.
const QLatin1String WebScanCommand("WEB SCAN");

// A scan of every 2.4 GHz channel takes the board a few seconds; a board that lists nothing by
// then is not going to. The limit holds for all tries together.
constexpr qint64 ScanLimitMs = 20000;
// A board that has not joined a network hands scan results to WEB SCAN only with its LED heartbeat,
// once a second, and WEB SCAN gives up 500 ms after it started when none came by then: a try often
// lists nothing. Each WEB SCAN starts the chip's sweep of the channels again, so what the abandoned
// scan had found comes with the next try, ahead of "Performing wifi scan", from the first channels
// only; the list is whole only once a try's own scan got its first result in time, after which the
// firmware reads on to 5 s past the last. So a board is asked again until a try lists networks of
// its own scan (a joined board does at its first try), what the earlier tries listed counted with
// it. A board with no network in reach, or one whose heartbeat keeps missing, costs every try, about
// half a second each.
constexpr int ScanTries = 12;

// One WEB SCAN, read until the prompt comes back after it, the deadline or a stop now. A failed scan
// prints its line at once, then the firmware waits (half a second; seconds on a board whose Wi-Fi
// driver is busy, and deaf to Ctrl-C meanwhile) before its prompt: the port stays open until then,
// so that the next operation finds the board at its prompt. No CR before the command and nothing
// dropped: the whole list belongs to the reply.
QString ScanOnce(BoardDialogue &dialogue, qint64 deadline)
{
    return RemoveCr(dialogue.SendCommandUntil(WebScanCommand, deadline).text);
}

} // namespace

// Again while a try ends at the prompt without a failure and without networks of its own scan;
// the networks of all tries together are the reading. The last reply is kept as it came.
BoardResult<ScanReading> Scan(BoardDialogue &dialogue)
{
    const qint64 deadline = dialogue.Now() + ScanLimitMs;
    QString reply;
    QString listed; // the replies of the tries that listed networks, one after the other
    for (int attempt = 1; attempt <= ScanTries; ++attempt) {
        reply = ScanOnce(dialogue, deadline);
        if (!ScanFailureLine(reply).isEmpty() || !BoardDialogue::PromptAfter(WebScanCommand)(reply))
            break;
        if (HasNetworkLine(reply))
            listed += reply + QLatin1Char('\n');
        if (ListedByItsOwnScan(reply) || dialogue.StopAsked() || dialogue.Now() > deadline)
            break;
    }
    if (dialogue.StopNow())
        return BoardResult<ScanReading>::Ended(BoardEnd::Stopped);
    const QVector<FoundNetwork> networks = ParseScanReply(listed.isEmpty() ? reply : listed);
    return BoardResult<ScanReading>::Of({networks, ScanFailureLine(reply), reply});
}
