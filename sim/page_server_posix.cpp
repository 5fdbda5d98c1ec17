#include "sim/page_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A request whose headers have not ended by this size is answered anyway (the firmware takes what
// the first segment brought).
constexpr qsizetype RequestCap = 4096;

void MakeNonBlocking(int fd)
{
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

PageServer::~PageServer()
{
    for (const Connection &connection : connections_)
        close(connection.fd);
    if (listener_ >= 0)
        close(listener_);
}

bool PageServer::Open(bool listening)
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0)
        return false;
    MakeNonBlocking(listener_);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    port_ = ntohs(address.sin_port);
    // A bound port that does not listen is kept from other programs and refuses every connection.
    return !listening || listen(listener_, 8) == 0;
}

void PageServer::Serve(const std::function<QByteArray()> &answer)
{
    if (listener_ < 0)
        return;
    for (;;) {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0)
            break;
        MakeNonBlocking(fd);
        connections_.push_back({fd, {}, {}, 0, false});
    }
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (Step(*it, answer)) {
            ++it;
            continue;
        }
        close(it->fd);
        it = connections_.erase(it);
    }
}

// False once the connection is done with.
bool PageServer::Step(Connection &connection, const std::function<QByteArray()> &answer)
{
    char buffer[1024];
    while (!connection.answered) {
        const ssize_t n = recv(connection.fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
        if (n < 0)
            return true;
        connection.request.append(buffer, n);
        if (connection.request.contains("\r\n\r\n") || connection.request.size() >= RequestCap) {
            connection.reply = answer();
            connection.answered = true;
        }
    }
    while (connection.sent < connection.reply.size()) {
        const ssize_t n = send(connection.fd, connection.reply.constData() + connection.sent,
                               size_t(connection.reply.size() - connection.sent), MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.sent += n;
    }
    return false; // all sent: the firmware closes the connection after its page
}
