#pragma once

#include "foundation/side_by_side.h"

#include <functional>
#include <memory>

// Jobs side by side on threads of their own (QThread subclasses: QThread::create's future would tie
// the programs to the dynamic loader), each opening its board through a provider of its own: a
// provider remembers why its last open failed, so one is never shared between threads. The calling
// thread pumps its front end until every job has ended.
class ThreadSideBySide : public SideBySide {
public:
    using ProviderMaker = std::function<std::shared_ptr<SerialDeviceProvider>()>;
    explicit ThreadSideBySide(ProviderMaker makeProvider) : makeProvider_(std::move(makeProvider)) {}

    void RunAll(const std::vector<std::function<void()>> &jobs, const std::function<void()> &pump) override;
    bool JobsOnCallingThread() const override { return false; }
    std::shared_ptr<SerialDeviceProvider> ProviderForJob(SerialDeviceProvider &) override
    {
        return makeProvider_();
    }

private:
    ProviderMaker makeProvider_;
};
