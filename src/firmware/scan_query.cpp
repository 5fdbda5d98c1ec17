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
// lists nothing. The Wi-Fi chip scans on regardless, and what it found since the last heartbeat
// comes with the next WEB SCAN, ahead of "Performing wifi scan"; sent at once, the second or third
// try lists the networks. The fourth is a margin; a board with no network in reach costs four tries
// of about half a second.
constexpr int ScanTries = 4;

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

// Again while a try ends at the prompt having listed nothing, not even a hidden network, and without
// a failure. Only the last reply is kept.
BoardResult<ScanReading> Scan(BoardDialogue &dialogue)
{
    const qint64 deadline = dialogue.Now() + ScanLimitMs;
    QString reply;
    for (int attempt = 1; attempt <= ScanTries; ++attempt) {
        reply = ScanOnce(dialogue, deadline);
        if (HasNetworkLine(reply) || !ScanFailureLine(reply).isEmpty() ||
            !BoardDialogue::PromptAfter(WebScanCommand)(reply))
            break;
        if (dialogue.StopAsked() || dialogue.Now() > deadline)
            break;
    }
    if (dialogue.StopNow())
        return BoardResult<ScanReading>::Ended(BoardEnd::Stopped);
    return BoardResult<ScanReading>::Of({ParseScanReply(reply), ScanFailureLine(reply), reply});
}
