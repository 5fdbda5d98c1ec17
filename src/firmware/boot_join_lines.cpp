/*
 * Goes once through the start-up text, keeping the lines about joining for the log and taking the
 * address from the "Connected" ones.
 */
#include "firmware/boot_join_lines.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"

BootJoin ReadBootJoin(const QString &bootText)
{
    BootJoin join;
    const QLatin1String connected(BoardReply::Connected);
    for (const QString &line : SplitAtLf(RemoveCr(bootText))) {
        const QString trimmed = TrimSpaces(line);
        const bool connectedLine = trimmed.startsWith(connected);
        if (trimmed.contains(QLatin1String(BoardReply::ConnectingToWifi)) || connectedLine ||
            trimmed.startsWith(QLatin1String(BoardReply::FailedToConnect)))
            join.lines.append(trimmed);
        // Once an address is held, later "Connected" lines are still logged but cannot replace it;
        // one without a unicast address leaves the search open.
        if (!connectedLine || !join.connectedAddress.isEmpty())
            continue;
        const QString address = TrimSpaces(trimmed.mid(connected.size()));
        if (IsUnicastAddress(ParseDottedQuad(address)))
            join.connectedAddress = address;
    }
    // Searched in the whole text, so the phrase counts even where it does not start a line.
    join.failed = bootText.contains(QLatin1String(BoardReply::FailedToConnect));
    return join;
}
