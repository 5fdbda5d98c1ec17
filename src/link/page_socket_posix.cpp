#include "link/page_socket.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// A write to a connection the server reset raises SIGPIPE, which would end the program: Linux
// takes a flag on each send, macOS an option on the socket.
#ifdef MSG_NOSIGNAL
constexpr int SendFlags = MSG_NOSIGNAL;
#else
constexpr int SendFlags = 0;
#endif

} // namespace

PageSocket::~PageSocket()
{
    if (handle_ >= 0)
        close(int(handle_));
}

bool PageSocket::Connect(const PageAddress &address)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    handle_ = fd;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
#ifdef SO_NOSIGPIPE
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(address.port);
    server.sin_addr.s_addr = htonl(address.ipv4);
    // A non-blocking connect says EINPROGRESS and goes on in the background.
    if (connect(fd, reinterpret_cast<const sockaddr *>(&server), sizeof server) == 0)
        return true;
    return errno == EINPROGRESS || errno == EINTR;
}

PageSocket::State PageSocket::Connected()
{
    pollfd fd{int(handle_), POLLOUT, 0};
    if (poll(&fd, 1, 0) < 0)
        return WouldBlock(errno) ? State::NotYet : State::Failed;
    if (!(fd.revents & (POLLOUT | POLLERR | POLLHUP)))
        return State::NotYet;
    // The socket turns writable when the connect ended either way; SO_ERROR tells which.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(int(handle_), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return State::Failed;
    return State::Up;
}

qint64 PageSocket::Send(const char *data, qint64 count)
{
    const ssize_t n = send(int(handle_), data, size_t(count), SendFlags);
    if (n >= 0)
        return n;
    return WouldBlock(errno) ? NothingYet : Failed;
}

qint64 PageSocket::Receive(char *buffer, qint64 count)
{
    const ssize_t n = recv(int(handle_), buffer, size_t(count), 0);
    if (n > 0)
        return n;
    if (n == 0)
        return Ended;
    return WouldBlock(errno) ? NothingYet : Failed;
}
