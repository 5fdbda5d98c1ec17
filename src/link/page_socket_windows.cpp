#include "link/page_socket.h"

#include <winsock2.h>

namespace {

// Winsock must be started once in a process before its first socket; it stays up until the end.
bool WinsockStarted()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET Handle(qintptr handle)
{
    return SOCKET(handle);
}

bool WouldBlock(int error)
{
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS || error == WSAEINTR;
}

} // namespace

PageSocket::~PageSocket()
{
    if (handle_ != -1)
        closesocket(Handle(handle_));
}

bool PageSocket::Connect(const PageAddress &address)
{
    if (!WinsockStarted())
        return false;
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET)
        return false;
    handle_ = qintptr(socket);
    u_long nonBlocking = 1;
    if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0)
        return false;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(address.port);
    server.sin_addr.s_addr = htonl(address.ipv4);
    // A non-blocking connect says WSAEWOULDBLOCK and goes on in the background.
    if (connect(socket, reinterpret_cast<const sockaddr *>(&server), sizeof server) == 0)
        return true;
    return WouldBlock(WSAGetLastError());
}

PageSocket::State PageSocket::Connected()
{
    // select, not WSAPoll: WSAPoll does not report a refused connect on older Windows 10.
    // Winsock reports a connect that failed in the except set, one that came up in the write set.
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(Handle(handle_), &writable);
    FD_SET(Handle(handle_), &failed);
    timeval now{0, 0};
    if (select(0, nullptr, &writable, &failed, &now) == SOCKET_ERROR)
        return State::Failed;
    if (FD_ISSET(Handle(handle_), &failed))
        return State::Failed;
    return FD_ISSET(Handle(handle_), &writable) ? State::Up : State::NotYet;
}

qint64 PageSocket::Send(const char *data, qint64 count)
{
    const int n = send(Handle(handle_), data, int(count), 0);
    if (n != SOCKET_ERROR)
        return n;
    return WouldBlock(WSAGetLastError()) ? NothingYet : Failed;
}

qint64 PageSocket::Receive(char *buffer, qint64 count)
{
    const int n = recv(Handle(handle_), buffer, int(count), 0);
    if (n > 0)
        return n;
    if (n == 0)
        return Ended;
    return WouldBlock(WSAGetLastError()) ? NothingYet : Failed;
}
