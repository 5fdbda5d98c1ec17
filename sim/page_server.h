#pragma once

#include <QByteArray>
#include <functional>
#include <vector>

// pico-board-sim's stand-in for the board's web server: a TCP port of 127.0.0.1, served from the
// simulator's loop without blocking. Each connection gets, once its request has come (the blank
// line after the headers), what `answer` gives then, and is closed; an empty answer closes it
// unanswered. A port opened without listening refuses every connection, as a machine without that
// server does. POSIX only, like the pseudo-terminal the simulator serves.
class PageServer {
public:
    PageServer() = default;
    ~PageServer();
    PageServer(const PageServer &) = delete;
    PageServer &operator=(const PageServer &) = delete;

    // Takes a free port (the system's choice); false when none could be had.
    bool Open(bool listening);
    int Port() const { return port_; }
    // Accepts, reads and answers whatever is ready now.
    void Serve(const std::function<QByteArray()> &answer);

private:
    struct Connection {
        int fd = -1;
        QByteArray request;
        QByteArray reply;
        qint64 sent = 0;
        bool answered = false;
    };
    bool Step(Connection &connection, const std::function<QByteArray()> &answer);

    int listener_ = -1;
    int port_ = 0;
    std::vector<Connection> connections_;
};
