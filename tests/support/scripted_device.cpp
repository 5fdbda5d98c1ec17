/*
 * Plays a timed script of bytes to whoever opens the one named port, and logs what is done to it.
 * Scheduled bytes wait in pending_ in time order and move to readable_ when a later call finds
 * their time has come, so nothing happens between calls. A device holds only a reference to the
 * board and its id, and asks the board by that id whether it still works; the board must therefore
 * outlive its devices.
 */
#include "scripted_device.h"

#include <algorithm>
#include <cstring>

class ScriptedBoard::Device : public SerialDevice {
public:
    Device(ScriptedBoard &board, int id) : board_(board), id_(id) {}
    ~Device() override { board_.Closed(id_); }

    qint64 BytesWaiting() override
    {
        if (!board_.Alive(id_))
            return 0;
        board_.Promote();
        if (board_.phantom_)
            return 16;
        return board_.readable_.size();
    }

    qint64 Read(char *buffer, qint64 count) override
    {
        // Logged before the liveness check, so a read on a dead device is recorded too.
        board_.readSizes_.append(count);
        if (!board_.Alive(id_) || board_.phantom_)
            return 0;
        board_.Promote();
        const qint64 n = qMin<qint64>(count, board_.readable_.size());
        std::memcpy(buffer, board_.readable_.constData(), size_t(n));
        board_.readable_.remove(0, n);
        return n;
    }

    qint64 Write(const char *buffer, qint64 count) override
    {
        if (!board_.Alive(id_))
            return 0;
        const QByteArray bytes(buffer, count);
        const qint64 now = board_.clock_.Now();
        board_.writes_.append({now, bytes});
        // Every matching rule replies, not only the first. The whole block is compared, so a
        // command split over two writes matches no rule for the full text.
        for (const Rule &rule : board_.rules_) {
            if (rule.written == bytes)
                board_.Schedule(now + rule.delay, rule.reply);
        }
        return count;
    }

    void SetLine(SerialLine line, bool on) override
    {
        if (board_.Alive(id_))
            board_.lines_.append({board_.clock_.Now(), line, on});
    }

    bool Gone() const override { return !board_.Alive(id_); }

    // On the test's clock: time jumps to the next arrival or to the end of the wait.
    void WaitForInput(qint64 milliseconds) override
    {
        if (BytesWaiting() > 0)
            return;
        qint64 until = board_.clock_.Now() + milliseconds;
        // At time 100 with a wait of 50, an arrival at 120 ends the wait at 120. A later one, or a
        // dead device, lets it run to 150.
        const qint64 next = board_.Alive(id_) ? board_.NextArrival() : -1;
        if (next >= 0 && next < until)
            until = next;
        board_.clock_.Sleep(until - board_.clock_.Now());
    }

private:
    ScriptedBoard &board_;
    int id_;
};

ScriptedBoard::ScriptedBoard(Clock &clock, QString deviceName)
    : clock_(clock), deviceName_(std::move(deviceName))
{
}

void ScriptedBoard::ReplyAt(qint64 time, const QByteArray &bytes)
{
    Schedule(time, bytes);
}

void ScriptedBoard::Answer(const QByteArray &written, const QByteArray &reply, qint64 delay)
{
    rules_.append({written, reply, delay});
}

void ScriptedBoard::GoneBetween(qint64 from, qint64 back)
{
    goneFrom_ = from;
    goneUntil_ = back;
}

QByteArray ScriptedBoard::Written() const
{
    QByteArray all;
    for (const Write &w : writes_)
        all += w.bytes;
    return all;
}

bool ScriptedBoard::Gone() const
{
    const qint64 now = clock_.Now();
    // GoneBetween(100, 200) is gone at 100 and at 199, and back at 200.
    return goneFrom_ >= 0 && now >= goneFrom_ && (goneUntil_ < 0 || now < goneUntil_);
}

// A device opened before the port went away stays dead, even once the port is back.
bool ScriptedBoard::Alive(int id) const
{
    if (id != openDevice_ || Gone())
        return false;
    return goneFrom_ < 0 || openedAt_ >= goneFrom_ || clock_.Now() < goneFrom_;
}

void ScriptedBoard::Schedule(qint64 time, const QByteArray &bytes)
{
    // upper_bound places a new entry after those of the same time, so bytes due together are read
    // in the order they were scheduled.
    const auto at = std::upper_bound(pending_.begin(), pending_.end(), time,
                                     [](qint64 t, const Pending &p) { return t < p.time; });
    pending_.insert(at, {time, bytes});
}

void ScriptedBoard::Promote()
{
    const qint64 now = clock_.Now();
    while (!pending_.isEmpty() && pending_.first().time <= now)
        readable_ += pending_.takeFirst().bytes;
}

qint64 ScriptedBoard::NextArrival() const
{
    return pending_.isEmpty() ? -1 : pending_.first().time;
}

void ScriptedBoard::Closed(int id)
{
    // A dead device may be destroyed after a newer one was opened; its end must not close the
    // newer one.
    if (id != openDevice_)
        return;
    openDevice_ = 0;
    // What the board sends while nobody listens is lost.
    Promote();
    readable_.clear();
}

std::unique_ptr<SerialDevice> ScriptedBoard::Open(const QString &deviceName, const SerialSettings &settings,
                                                  const OpenWait &)
{
    lastFailure_ = OpenFailure::NoDevice;
    if (deviceName != deviceName_)
        return nullptr;
    if (Gone()) {
        ++failedOpens_;
        return nullptr;
    }
    lastFailure_ = OpenFailure::Busy;
    // Only a live device keeps the port busy; one that died when the port went away does not block
    // reopening.
    if (openDevice_ != 0 && Alive(openDevice_)) {
        ++failedOpens_;
        return nullptr;
    }
    if (failOpens_ > 0) {
        --failOpens_;
        ++failedOpens_;
        return nullptr;
    }
    lastFailure_ = OpenFailure::None;
    // Bytes already due are dropped, while those due later stay in pending_ for this device.
    Promote();
    readable_.clear();
    const int id = nextId_++;
    openDevice_ = id;
    openedAt_ = clock_.Now();
    opens_.append({clock_.Now(), deviceName, settings});
    return std::make_unique<Device>(*this, id);
}
