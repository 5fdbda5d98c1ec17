#include "sim/simulated_board.h"

namespace {

// The firmware's headers for WEB TRANSMIT PAGE (MMtcpserver.c), then the length of the page it built.
const QByteArray PageHeaders =
    "HTTP/1.1 200 OK\r\nServer:CPi\r\nConnection:close\r\nContent-type:text/html\r\n"
    "Content-Length:";
// What the firmware sends for a request no program takes, and for a page file that is not there.
const QByteArray NotFound = "HTTP/1.0 404\r\n\r\n";

// WEB TRANSMIT PAGE's page: the file without XMODEM's pad bytes (0x1A), then LF CR LF CR. The
// firmware also puts the value of each {expression} in place; the stand-in pages hold none.
QByteArray TransmittedPage(const QByteArray &file)
{
    QByteArray page = file;
    page.replace('\x1a', QByteArray());
    return page + "\n\r\n\r";
}

} // namespace

void SimulatedBoard::ServeWebOn(int port)
{
    knobs.webServerPort = port;
    knobs.dhcpAddress = "127.0.0.1";
    if (options.tcpServerPorts.isEmpty())
        options.tcpServerPorts = QString::number(port);
}

QByteArray SimulatedBoard::WebServerAnswer() const
{
    if (options.tcpServerPorts.isEmpty() || TcpipStatus() != 3)
        return QByteArray();
    const auto file = files.find("index.html");
    if (!TimerRunning() || file == files.end())
        return NotFound;
    const QByteArray page = TransmittedPage(file->second);
    return PageHeaders + QByteArray::number(page.size()) + "\r\n\r\n" + page;
}
