#pragma once

#include "window_logic/window_seam.h"

#include <QStringList>

// A window without widgets, for tests: it keeps every control's text, items, selection and state as
// the real window would (the Qt combo boxes' rules among them: tests/gui/tst_window_seam_contract.cpp
// holds it to them), starting from the form as the window opens. RecordingWindow records from it.
class HeadlessWindow : public Window {
public:
    HeadlessWindow();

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
    bool IsShown(ControlId id) const override { return At(id).shown; }
    void SetShown(ControlId id, bool shown) override { At(id).shown = shown; }
    void AppendLogLine(const QString &line) override { log_.append(line); }
    void ClearLogLines() override { log_.clear(); }
    void ScrollLogToEnd() override {}
    MessageAnswer ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                              MessageButtons buttons) override;
    void SetCloseQuestion(const QString &question) override { closeQuestion_ = question; }
    StopKind PumpEvents() override { return StopKind::None; }

    const QStringList &Log() const { return log_; }
    const QString &CloseQuestion() const { return closeQuestion_; }
    ControlId Focus() const { return focus_; }

private:
    struct Control {
        QString text;
        QStringList items;
        int selected = -1;
        bool enabled = true;
        bool checked = false;
        bool shown = true;
    };
    Control &At(ControlId id) { return controls_[int(id)]; }
    const Control &At(ControlId id) const { return controls_[int(id)]; }

    Control controls_[ControlCount + 1];
    QStringList log_;
    QString closeQuestion_;
    ControlId focus_ = ControlId::LabelComPort;
    int progress_ = 0;
};
