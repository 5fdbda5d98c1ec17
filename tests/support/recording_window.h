#pragma once

#include "headless_window.h"
#include "seams/clock.h"

#include <QList>
#include <QStringList>
#include <functional>

// The headless window with a record for tests: the log, the message boxes and the focus are kept,
// message boxes are answered from a script, and a close request can be raised at a chosen moment
// of the clock.
class RecordingWindow : public HeadlessWindow {
public:
    struct Message {
        QString title;
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };

    explicit RecordingWindow(const Clock *clock = nullptr) : clock_(clock) {}

    void SetProgress(int value) override;
    void ClearLogLines() override;
    void ScrollLogToEnd() override { ++scrolls_; }
    MessageAnswer ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                              MessageButtons buttons) override;
    StopKind PumpEvents() override;

    // What the tests read.
    const QList<Message> &Messages() const { return messages_; }
    int PumpCount() const { return pumps_; }
    int ScrollCount() const { return scrolls_; }
    int LogClearCount() const { return clears_; }
    const QList<int> &ProgressHistory() const { return progressHistory_; }
    // The longest stretch of clock time between two pumps (or from ResetPumpGap to a pump).
    qint64 LongestPumpGap() const { return longestGap_; }
    void ResetPumpGap();

    // What the tests script. Unanswered message boxes get Ok, or No for a question.
    void AnswerNextMessage(MessageAnswer answer) { answers_.append(answer); }
    void RequestCloseAt(qint64 time) { closeAt_ = time; }
    void RequestCloseWhen(std::function<bool()> condition) { closeWhen_ = std::move(condition); }
    // Lets a test act (type into a field, change a board) from inside a running handler.
    void OnPump(std::function<void()> action) { onPump_ = std::move(action); }

private:
    const Clock *clock_;
    QList<Message> messages_;
    QList<MessageAnswer> answers_;
    QList<int> progressHistory_;
    int pumps_ = 0;
    int scrolls_ = 0;
    int clears_ = 0;
    qint64 closeAt_ = -1;
    std::function<bool()> closeWhen_;
    std::function<void()> onPump_;
    bool closeSent_ = false;
    qint64 lastPump_ = -1;
    qint64 longestGap_ = 0;
};
