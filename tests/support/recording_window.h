#pragma once

#include "seams/clock.h"
#include "seams/window.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

// A window without widgets: it keeps every control's state, records the log, the message boxes
// and the focus, answers message boxes from a script, and can raise a close request at a chosen
// moment of the clock.
class RecordingWindow : public Window {
public:
    struct Message {
        QString title;
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };

    // A window as start-up leaves it before the port listing: every text, item and state of the form.
    explicit RecordingWindow(const Clock *clock = nullptr);

    QString Text(ControlId id) const override;
    void SetText(ControlId id, const QString &text) override;
    QStringList Items(ControlId id) const override;
    void ClearItems(ControlId id) override;
    void AddItem(ControlId id, const QString &item) override;
    int SelectedIndex(ControlId id) const override;
    void SelectItem(ControlId id, int index) override;
    bool IsEnabled(ControlId id) const override;
    void SetEnabled(ControlId id, bool enabled) override;
    bool IsChecked(ControlId id) const override;
    void SetChecked(ControlId id, bool checked) override;
    int Progress() const override { return progress_; }
    void SetProgress(int value) override;
    void SetFocus(ControlId id) override { focus_ = id; }
    void AppendLogLine(const QString &line) override { log_.append(line); }
    void ClearLogLines() override;
    void ScrollLogToEnd() override { ++scrolls_; }
    MessageAnswer ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                              MessageButtons buttons) override;
    bool PumpEvents() override;

    // What the tests read.
    const QStringList &Log() const { return log_; }
    const QList<Message> &Messages() const { return messages_; }
    ControlId Focus() const { return focus_; }
    int PumpCount() const { return pumps_; }
    int ScrollCount() const { return scrolls_; }
    int LogClearCount() const { return clears_; }
    const QList<int> &ProgressHistory() const { return progressHistory_; }

    // What the tests script.
    void AnswerNextMessage(MessageAnswer answer) { answers_.append(answer); }
    void RequestCloseAt(qint64 time) { closeAt_ = time; }
    void RequestCloseWhen(std::function<bool()> condition) { closeWhen_ = std::move(condition); }
    // Lets a test act (type into a field, change a board) from inside a running handler.
    void OnPump(std::function<void()> action) { onPump_ = std::move(action); }
    // The longest stretch of clock time between two pumps (or from ResetPumpGap to a pump).
    qint64 LongestPumpGap() const { return longestGap_; }
    void ResetPumpGap();

private:
    struct Control {
        QString text;
        QStringList items;
        int selected = -1;
        bool enabled = true;
        bool checked = false;
    };
    Control &At(ControlId id) { return controls_[int(id)]; }
    const Control &At(ControlId id) const { return controls_[int(id)]; }
    static bool IsEditableCombo(ControlId id);

    const Clock *clock_;
    Control controls_[ControlCount + 1];
    QStringList log_;
    QList<Message> messages_;
    QList<MessageAnswer> answers_;
    QList<int> progressHistory_;
    ControlId focus_ = ControlId::LabelComPort;
    int progress_ = 0;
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
