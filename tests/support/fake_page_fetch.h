#pragma once

#include "seams/clock.h"
#include "seams/page_fetch.h"

#include <QList>

// The page fetch of the scenario tests: the reply set here after `takesMs` of the virtual clock,
// passed through the caller's wait as the real fetch waits; nothing reached by default, at once.
// Records every address asked for.
class FakePageFetch : public PageFetch {
public:
    explicit FakePageFetch(Clock &clock) : clock_(clock) {}

    PageReply Get(const PageAddress &address, qint64 limitMs, const PageWait &wait) override
    {
        asked.append(address);
        limits.append(limitMs);
        const qint64 start = clock_.Now();
        const qint64 until = start + qMin(takesMs, limitMs);
        while (clock_.Now() < until) {
            if (!wait())
                return {PageAnswer::Stopped, 0};
        }
        if (takesMs > limitMs)
            return {PageAnswer::NotReached, 0};
        return reply;
    }

    PageReply reply{PageAnswer::NotReached, 0};
    qint64 takesMs = 0;
    QList<PageAddress> asked;
    QList<qint64> limits;

private:
    Clock &clock_;
};
