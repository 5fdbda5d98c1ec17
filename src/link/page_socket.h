#pragma once

#include "seams/page_fetch.h"

#include <QtGlobal>

// A TCP connection to one IPv4 address and port whose every call returns at once (a non-blocking
// socket); closed by its destructor. One file per platform holds it: POSIX sockets on Linux and
// macOS, Winsock on Windows.
class PageSocket {
public:
    PageSocket() = default;
    ~PageSocket();
    PageSocket(const PageSocket &) = delete;
    PageSocket &operator=(const PageSocket &) = delete;

    // Starts connecting; false when the system refused at once (no route, no sockets).
    bool Connect(const PageAddress &address);

    enum class State { Up, NotYet, Failed };
    // Whether the connection came up; Failed once the server refused it or it could not be made.
    State Connected();

    // What Receive returns besides a count of bytes read.
    static constexpr qint64 NothingYet = 0;
    static constexpr qint64 Ended = -1;  // the server closed its side
    static constexpr qint64 Failed = -2; // the connection broke (reset, unreachable)

    // Bytes taken (perhaps fewer than given), NothingYet when the system takes none now, or Failed.
    qint64 Send(const char *data, qint64 count);
    // Bytes read into buffer, or NothingYet, Ended, Failed.
    qint64 Receive(char *buffer, qint64 count);

private:
    qintptr handle_ = -1;
};
