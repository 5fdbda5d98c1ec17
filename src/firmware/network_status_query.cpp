/*
 * Asks the board for its Wi-Fi link status and IP address, each alone or both in one command line,
 * and reads the replies. The single readers scan the reply for the first line that fits, while
 * ReadNetworkState goes by position within the lines AnswerLines returns. An exchange that does
 * not finish is passed on as the dialogue's ending, apart from a finished one whose text could not
 * be read.
 */
#include "firmware/network_status_query.h"

#include "firmware/answer_lines.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"

#include <QRegularExpression>

// NetworkStateCommand is joined from this and IpAddressCommand at program start, so both must stay
// defined above it: globals in one file are initialised in order.
const QLatin1String LinkStatusCommand("PRINT MM.INFO(TCPIP STATUS)");

namespace {

const QLatin1String IpAddressCommand("PRINT MM.INFO(IP ADDRESS)");

// ip4addr_ntoa's form: four decimal numbers and three dots, nothing around them.
bool IsPrintedAddress(const QString &text)
{
    static const QRegularExpression quad(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    return quad.match(text).hasMatch();
}

// The link status as PRINT shows a number: its last word, the sign before it.
std::optional<WifiLinkStatus> StatusPrinted(const QString &line)
{
    // Anchored at the end only, so text before the number does not matter: "> -2" gives -2.
    static const QRegularExpression number(QStringLiteral("(-?\\d+)$"));
    const QRegularExpressionMatch match = number.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return static_cast<WifiLinkStatus>(int(IntegerValue(match.captured(1))));
}

} // namespace

// MMBasic runs the statements of one line in turn, each PRINT on a line of its own.
const QString NetworkStateCommand = LinkStatusCommand + QStringLiteral(": ") + IpAddressCommand;

std::optional<WifiLinkStatus> ReadLinkStatus(const QString &reply)
{
    for (const QString &line : SplitAtLf(RemoveCr(reply))) {
        const QString trimmed = TrimSpaces(line);
        if (trimmed.contains(LinkStatusCommand))
            continue;
        if (const std::optional<WifiLinkStatus> status = StatusPrinted(trimmed))
            return status;
    }
    return std::nullopt;
}

QString ReadIpAddress(const QString &reply)
{
    for (const QString &line : SplitAtLf(RemoveCr(reply))) {
        const QString trimmed = TrimSpaces(line);
        // The first line that is neither echo nor bare prompt is returned as it stands, without a
        // check that it is an address.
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

NetworkStateReading ReadNetworkState(const QString &reply)
{
    const std::optional<QStringList> answered = AnswerLines(reply, NetworkStateCommand);
    if (!answered)
        return {};
    QStringList lines = *answered;
    lines.removeAll(QString());
    if (lines.size() < 2 || !IsPrintedAddress(lines.at(1)))
        return {};
    const std::optional<WifiLinkStatus> status = StatusPrinted(lines.at(0));
    if (!status)
        return {};
    return {*status, lines.at(1)};
}

BoardResult<NetworkStateReading> NetworkState(BoardDialogue &dialogue)
{
    const BoardResult<QString> answer = dialogue.AskAtPrompt(NetworkStateCommand);
    if (!answer)
        return BoardResult<NetworkStateReading>::EndedAs(answer);
    return BoardResult<NetworkStateReading>::Of(ReadNetworkState(*answer));
}
