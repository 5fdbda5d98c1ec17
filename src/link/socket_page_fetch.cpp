#include "link/socket_page_fetch.h"

#include "foundation/text_rules.h"
#include "link/page_socket.h"

#include <QByteArray>
#include <QList>

namespace {

// The status line and headers of a web server's answer fit in far fewer bytes; more without the
// blank line that ends them is not an answer to a page request.
constexpr qint64 HeaderCap = 16 * 1024;
constexpr qint64 ReadChunk = 4096;

// HTTP/1.0: the server closes the connection after its answer, so the end of the body is seen
// whether or not it sends a Content-Length.
QByteArray RequestFor(const PageAddress &address)
{
    return "GET / HTTP/1.0\r\nHost: " + DottedQuadText(address.ipv4).toLatin1() +
           "\r\nConnection: close\r\n\r\n";
}

// Reads an answer as it comes: the status line and headers up to the blank line, then counts the
// body. The MMBasic web server answers "HTTP/1.1 200 OK" with "Content-Length:N" (no space), a
// request it does not serve with "HTTP/1.0 404".
class AnswerReader {
public:
    enum class State { Reading, Answered, Refused };

    State Take(const char *data, qint64 count)
    {
        if (!headersDone_)
            return TakeHeader(data, count);
        CountBody(count);
        return state_;
    }
    // The server closed its side: a body without a length ends here.
    State End()
    {
        if (!headersDone_)
            return State::Refused;
        if (contentLength_ >= 0 && body_ < contentLength_ && body_ < PageBodyCap)
            return State::Refused; // cut short
        return State::Answered;
    }
    qint64 Body() const { return body_; }

private:
    State TakeHeader(const char *data, qint64 count)
    {
        header_.append(data, count);
        const qsizetype blank = header_.indexOf("\r\n\r\n");
        if (blank < 0)
            return header_.size() > HeaderCap ? State::Refused : State::Reading;
        headersDone_ = true;
        const QByteArray rest = header_.mid(blank + 4);
        if (!ReadHeaders(header_.left(blank)))
            return State::Refused;
        state_ = State::Reading;
        CountBody(rest.size());
        return state_;
    }
    bool ReadHeaders(const QByteArray &headers)
    {
        const QList<QByteArray> lines = headers.split('\n');
        const QList<QByteArray> status = lines.first().trimmed().split(' ');
        if (status.size() < 2 || !status.at(0).startsWith("HTTP/1.") || status.at(1) != "200")
            return false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray &line = lines.at(i);
            const qsizetype colon = line.indexOf(':');
            if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
                continue;
            bool number = false;
            const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&number);
            if (!number || length < 0)
                return false;
            contentLength_ = length;
        }
        return true;
    }
    void CountBody(qint64 count)
    {
        const qint64 limit = contentLength_ >= 0 ? qMin(contentLength_, PageBodyCap) : PageBodyCap;
        body_ = qMin(body_ + count, limit);
        if (body_ >= limit)
            state_ = State::Answered;
    }

    QByteArray header_;
    bool headersDone_ = false;
    qint64 contentLength_ = -1;
    qint64 body_ = 0;
    State state_ = State::Reading;
};

PageReply NotReached()
{
    return {PageAnswer::NotReached, 0};
}

} // namespace

PageReply SocketPageFetch::Get(const PageAddress &address, qint64 limitMs, const PageWait &wait)
{
    const qint64 deadline = clock_.Now() + limitMs;
    PageSocket socket;
    if (!socket.Connect(address))
        return NotReached();
    const QByteArray request = RequestFor(address);
    qint64 sent = 0;
    bool up = false;
    AnswerReader reader;
    char buffer[ReadChunk];
    for (;;) {
        bool moved = false;
        if (!up) {
            const PageSocket::State state = socket.Connected();
            if (state == PageSocket::State::Failed)
                return NotReached();
            up = moved = state == PageSocket::State::Up;
        } else if (sent < request.size()) {
            const qint64 n = socket.Send(request.constData() + sent, request.size() - sent);
            if (n == PageSocket::Failed)
                return NotReached();
            sent += n;
            moved = n > 0;
        } else {
            const qint64 n = socket.Receive(buffer, sizeof buffer);
            if (n == PageSocket::Failed)
                return NotReached();
            const AnswerReader::State state = n == PageSocket::Ended ? reader.End() : reader.Take(buffer, n);
            if (state == AnswerReader::State::Refused)
                return NotReached();
            if (state == AnswerReader::State::Answered)
                return {PageAnswer::Answered, reader.Body()};
            moved = n > 0;
        }
        if (clock_.Now() >= deadline)
            return NotReached();
        if (!moved && !wait())
            return {PageAnswer::Stopped, 0};
    }
}
