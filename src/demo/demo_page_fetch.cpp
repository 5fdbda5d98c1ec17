#include "demo/demo_page_fetch.h"

#include "demo/demo_boards.h"

#include <QStringList>

namespace {

quint32 AddressOf(const QString &dotted)
{
    quint32 ipv4 = 0;
    for (const QString &part : dotted.split('.'))
        ipv4 = (ipv4 << 8) | (part.toUInt() & 0xFF);
    return ipv4;
}

// The port of "80" or "80, 20000" as OPTION TCP SERVER PORT stored it; 0 for none.
int WebPortOf(const SimulatedBoard &board)
{
    return board.options.tcpServerPorts.section(',', 0, 0).trimmed().toInt();
}

} // namespace

PageReply DemoPageFetch::Get(const PageAddress &address, qint64, const PageWait &wait)
{
    // One pause, as a board on the same network answers within one.
    if (!wait())
        return {PageAnswer::Stopped, 0};
    QStringList names = DemoBoards::Names();
    names.append(QLatin1String(DemoBoards::ConfiguredBoard));
    for (const QString &name : names) {
        SimulatedBoard *board = boards_.Find(name);
        if (!board || WebPortOf(*board) != address.port || AddressOf(board->IpAddressText()) != address.ipv4)
            continue;
        board->Advance();
        const QByteArray answer = board->WebServerAnswer();
        const qsizetype blank = answer.indexOf("\r\n\r\n");
        if (!answer.startsWith("HTTP/1.1 200") || blank < 0)
            break;
        return {PageAnswer::Answered, answer.size() - blank - 4};
    }
    return {PageAnswer::NotReached, 0};
}
