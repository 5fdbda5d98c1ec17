// The page fetch over real sockets against a small web server on 127.0.0.1, run in the same thread:
// the fetch's wait steps the server, so every case is decided on the virtual clock, never a sleep.
#include "link/socket_page_fetch.h"
#include "support/virtual_clock.h"

#include <QtTest>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

enum class Serves {
    Page,       // the MMBasic web server's answer to WEB TRANSMIT PAGE
    NoLength,   // a body without Content-Length, ended by the close
    NotFound,   // "HTTP/1.0 404", as the firmware answers with no program running
    Nothing,    // the port is bound but not listening: the connection is refused
    Stalls,     // accepts and never answers
    HalfBody,   // headers promise more than comes before it stalls
    EndlessBody // sends without end
};

// One connection at a time, served a step at a time from the fetch's wait.
class LocalServer {
public:
    explicit LocalServer(Serves serves) : serves_(serves)
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        fcntl(listener_, F_SETFL, O_NONBLOCK);
        if (serves != Serves::Nothing)
            listen(listener_, 1);
    }
    ~LocalServer()
    {
        if (client_ >= 0)
            close(client_);
        close(listener_);
    }
    PageAddress Address() const { return {0x7F000001, quint16(port_)}; }

    void Step()
    {
        if (client_ < 0) {
            client_ = accept(listener_, nullptr, nullptr);
            if (client_ >= 0)
                fcntl(client_, F_SETFL, O_NONBLOCK);
            return;
        }
        char buffer[512];
        const ssize_t n = recv(client_, buffer, sizeof buffer, 0);
        if (n > 0)
            request += QByteArray(buffer, int(n));
        if (!request.contains("\r\n\r\n") || serves_ == Serves::Stalls || done_)
            return;
        switch (serves_) {
        case Serves::Page:
            SendAll("HTTP/1.1 200 OK\r\nServer:CPi\r\nConnection:close\r\nContent-type:text/html\r\n"
                    "Content-Length:4868\r\n\r\n" +
                    QByteArray(4868, 'p'));
            break;
        case Serves::NoLength:
            SendAll("HTTP/1.0 200 OK\r\n\r\n" + QByteArray(300, 'p'));
            break;
        case Serves::NotFound:
            SendAll("HTTP/1.0 404\r\n\r\n");
            break;
        case Serves::HalfBody:
            SendAll("HTTP/1.1 200 OK\r\nContent-Length:1000\r\n\r\n" + QByteArray(500, 'p'));
            done_ = true;
            return; // and never closes
        case Serves::EndlessBody: {
            if (!headersSent_)
                SendAll("HTTP/1.1 200 OK\r\nContent-type:text/html\r\n\r\n");
            headersSent_ = true;
            const QByteArray chunk(16384, 'p');
            send(client_, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            return;
        }
        case Serves::Nothing:
        case Serves::Stalls:
            return;
        }
        close(client_);
        client_ = -1;
        done_ = true;
    }

    QByteArray request;

private:
    // Small answers: the socket's buffer takes them whole.
    void SendAll(const QByteArray &bytes)
    {
        send(client_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    }

    Serves serves_;
    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
    bool done_ = false;
    bool headersSent_ = false;
};

constexpr qint64 LimitMs = 3000;
constexpr qint64 SliceMs = 10;

} // namespace

Q_DECLARE_METATYPE(Serves)
Q_DECLARE_METATYPE(PageAnswer)

class SocketPageFetchTest : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void stopWhileWaitingEndsAtOnce();
};

void SocketPageFetchTest::answers_data()
{
    QTest::addColumn<Serves>("serves");
    QTest::addColumn<PageAnswer>("answer");
    QTest::addColumn<qint64>("bodyBytes");
    QTest::addColumn<bool>("toTheLimit"); // the fetch ran its whole time limit
    QTest::newRow("the firmware's page: its body counted")
        << Serves::Page << PageAnswer::Answered << qint64(4868) << false;
    QTest::newRow("a body without a length ends at the close")
        << Serves::NoLength << PageAnswer::Answered << qint64(300) << false;
    QTest::newRow("404: the board's server answered, but with no page")
        << Serves::NotFound << PageAnswer::NotReached << qint64(0) << false;
    QTest::newRow("refused: not reached at once")
        << Serves::Nothing << PageAnswer::NotReached << qint64(0) << false;
    QTest::newRow("no answer: given up at the time limit")
        << Serves::Stalls << PageAnswer::NotReached << qint64(0) << true;
    QTest::newRow("a body cut short is no page")
        << Serves::HalfBody << PageAnswer::NotReached << qint64(0) << true;
    QTest::newRow("a body without end is counted to the cap")
        << Serves::EndlessBody << PageAnswer::Answered << PageBodyCap << false;
}

void SocketPageFetchTest::answers()
{
    QFETCH(Serves, serves);
    QFETCH(PageAnswer, answer);
    QFETCH(qint64, bodyBytes);
    QFETCH(bool, toTheLimit);
    VirtualClock clock;
    LocalServer server(serves);
    SocketPageFetch fetch(clock);
    const PageReply reply = fetch.Get(server.Address(), LimitMs, [&] {
        server.Step();
        clock.Sleep(SliceMs);
        return true;
    });
    QCOMPARE(reply.answer, answer);
    QCOMPARE(reply.bodyBytes, bodyBytes);
    if (toTheLimit)
        QVERIFY(clock.Now() >= LimitMs && clock.Now() <= LimitMs + SliceMs);
    else
        QVERIFY2(clock.Now() < 1000, qPrintable(QString::number(clock.Now())));
    if (serves != Serves::Nothing)
        QVERIFY(server.request.startsWith("GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n"));
}

void SocketPageFetchTest::stopWhileWaitingEndsAtOnce()
{
    VirtualClock clock;
    LocalServer server(Serves::Stalls);
    SocketPageFetch fetch(clock);
    int waits = 0;
    const PageReply reply = fetch.Get(server.Address(), LimitMs, [&] {
        server.Step();
        clock.Sleep(SliceMs);
        return ++waits < 5;
    });
    QCOMPARE(reply.answer, PageAnswer::Stopped);
    QCOMPARE(waits, 5);
}

QTEST_GUILESS_MAIN(SocketPageFetchTest)
#include "tst_socket_page_fetch_posix.moc"
