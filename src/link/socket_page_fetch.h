#pragma once

#include "seams/clock.h"
#include "seams/page_fetch.h"

// The page fetch over the platform's sockets: HTTP/1.0 GET / to the address, on one non-blocking
// connection, waited for through the caller's wait (which keeps the front end alive) until the
// answer ends or the time limit, measured on `clock`, runs out.
class SocketPageFetch : public PageFetch {
public:
    explicit SocketPageFetch(Clock &clock) : clock_(clock) {}
    PageReply Get(const PageAddress &address, qint64 limitMs, const PageWait &wait) override;

private:
    Clock &clock_;
};

// The body of an answer is counted to this many bytes and no further: the timer's pages are a few
// kilobytes, and a server that sends without end must not fill the memory.
constexpr qint64 PageBodyCap = 1024 * 1024;
