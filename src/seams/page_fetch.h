#pragma once

#include <QtGlobal>
#include <functional>

// Where a web page is asked for: an IPv4 address and a TCP port, as numbers. No name and no URL is
// taken, so nothing the board printed can send the tool anywhere but that address.
struct PageAddress {
    quint32 ipv4 = 0; // 192.168.4.23 is 0xC0A80417
    quint16 port = 80;
};

enum class PageAnswer {
    Answered,   // a 200 answer came, its body read to its end (or to the cap)
    NotReached, // no connection, no answer, another status, or no end before the time limit
    Stopped,    // the user asked to stop while it waited
};

struct PageReply {
    PageAnswer answer = PageAnswer::NotReached;
    qint64 bodyBytes = 0; // of the body received, when Answered
};

// Called again and again while the page is waited for, each call a short pause that keeps the front
// end alive; false gives the fetch up at once (Stopped).
using PageWait = std::function<bool()>;

// Asks a web server for its page at "/" (HTTP/1.0 GET) from this computer. Implemented over the
// platform's sockets (link/socket_page_fetch.h); the scenario tests fake it on the virtual clock.
class PageFetch {
public:
    virtual ~PageFetch() = default;
    // Gives up `limitMs` after the call, whatever the server is doing then.
    virtual PageReply Get(const PageAddress &address, qint64 limitMs, const PageWait &wait) = 0;
};
