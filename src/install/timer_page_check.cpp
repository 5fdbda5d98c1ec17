#include "install/timer_page_check.h"

#include "firmware/install_readings.h"
#include "foundation/event_pump.h"
#include "foundation/text_rules.h"
#include "link/board_console.h"

#include <QLocale>

namespace {

// A board on the same network answers within a fraction of a second; a computer on another network
// gets no answer at all, and the user is not kept waiting long for that.
constexpr qint64 PageCheckMs = 3000;
// The pause between looks at the connection, the front end kept alive meanwhile.
constexpr qint64 PageWaitMs = 10;
// The port the tool's send gives the board's web server (OPTION TCP SERVER PORT 80, 20000).
constexpr int DefaultWebPort = 80;

// "4,864": the count as the log writes numbers of bytes, whatever the system's language.
QString ByteCount(qint64 bytes)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(bytes);
}

} // namespace

std::optional<PageAddress> TimerPageAddress(const QString &startUpLine, int tcpServerPort)
{
    const qint64 ipv4 = TimerAddress(startUpLine);
    if (ipv4 < 0)
        return std::nullopt;
    PageAddress address;
    address.ipv4 = quint32(ipv4);
    address.port = quint16(tcpServerPort > 0 && tcpServerPort <= 65535 ? tcpServerPort : DefaultWebPort);
    return address;
}

QString TimerPageUrl(const PageAddress &address)
{
    QString url = QStringLiteral("http://") + DottedQuadText(address.ipv4);
    if (address.port != DefaultWebPort)
        url += QLatin1Char(':') + QString::number(address.port);
    return url + QLatin1Char('/');
}

void CheckTimerPage(BoardConsole &console, const PageAddress &address)
{
    ToolContext &tool = console.Tool();
    if (tool.stop.Requested())
        return;
    const PageWait wait = [&tool] {
        WaitPumping(tool, PageWaitMs);
        return !tool.stop.Requested();
    };
    const PageReply reply = tool.pages.Get(address, PageCheckMs, wait);
    const QString url = TimerPageUrl(address);
    // A stop while it waited: the user asked for nothing more, and nothing was learnt.
    if (reply.answer == PageAnswer::Stopped)
        return;
    if (reply.answer == PageAnswer::Answered)
        console.log.Line(QStringLiteral("The timer's page answers at ") + url +
                         QStringLiteral(" (index.html, ") + ByteCount(reply.bodyBytes) +
                         QStringLiteral(" bytes)."));
    else
        console.log.Line(QStringLiteral("This computer could not reach ") + url +
                         QStringLiteral(" (is it on the same network as the Pico?)"));
}
