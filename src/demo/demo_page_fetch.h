#pragma once

#include "seams/page_fetch.h"
#include "sim/simulated_boards.h"

// The demo's page fetch: the simulated board at the address asked for answers as its web server
// would (the timer's index.html while the timer runs, once a TCP server port is set); no network is
// touched, so the demo never reaches a real machine that happens to have a board's address.
class DemoPageFetch : public PageFetch {
public:
    explicit DemoPageFetch(const SimulatedBoards &boards) : boards_(boards) {}
    PageReply Get(const PageAddress &address, qint64 limitMs, const PageWait &wait) override;

private:
    const SimulatedBoards &boards_;
};
