#include "firmware/network_status_query.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"

#include <QRegularExpression>

const QLatin1String LinkStatusCommand("PRINT MM.INFO(TCPIP STATUS)");

namespace {

const QLatin1String IpAddressCommand("PRINT MM.INFO(IP ADDRESS)");

} // namespace

std::optional<WifiLinkStatus> ReadLinkStatus(const QString &reply)
{
    static const QRegularExpression number(QStringLiteral("(-?\\d+)$"));
    for (const QString &line : SplitAtLf(RemoveCr(reply))) {
        const QString trimmed = TrimSpaces(line);
        const QRegularExpressionMatch match = number.match(trimmed);
        if (!trimmed.contains(LinkStatusCommand) && match.hasMatch())
            return static_cast<WifiLinkStatus>(int(IntegerValue(match.captured(1))));
    }
    return std::nullopt;
}

QString ReadIpAddress(const QString &reply)
{
    for (const QString &line : SplitAtLf(RemoveCr(reply))) {
        const QString trimmed = TrimSpaces(line);
        if (!trimmed.isEmpty() && !trimmed.contains(IpAddressCommand) &&
            trimmed != QString(QLatin1Char(BoardCommand::Prompt)))
            return trimmed;
    }
    return QString();
}

BoardResult<std::optional<WifiLinkStatus>> LinkStatus(BoardDialogue &dialogue)
{
    const BoardResult<QString> answer = dialogue.AskAtPrompt(LinkStatusCommand);
    if (!answer)
        return BoardResult<std::optional<WifiLinkStatus>>::EndedAs(answer);
    return BoardResult<std::optional<WifiLinkStatus>>::Of(ReadLinkStatus(*answer));
}

BoardResult<QString> IpAddress(BoardDialogue &dialogue)
{
    const BoardDialogue::Answer answer = dialogue.SendCommandUntilPrompt(IpAddressCommand);
    if (!answer.complete)
        return BoardResult<QString>::Ended(dialogue.UnfinishedEnd());
    return BoardResult<QString>::Of(ReadIpAddress(answer.text));
}
