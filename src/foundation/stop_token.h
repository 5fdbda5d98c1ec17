#pragma once

#include "foundation/reporter.h"

// The user's request to stop, once made, for the rest of the operation: a window close or Ctrl-C is
// never taken back (the window's Stop holds until the handler that saw it has returned). A stronger
// request replaces a weaker one.
class StopToken {
public:
    void Request(StopKind kind)
    {
        if (int(kind) > int(kind_))
            kind_ = kind;
    }
    // Any stop: the operation ends before its next step.
    bool Requested() const { return kind_ != StopKind::None; }
    // A stop that also ends waits and collections at once.
    bool Now() const { return kind_ == StopKind::Now; }
    StopKind Kind() const { return kind_; }

private:
    StopKind kind_ = StopKind::None;
};
