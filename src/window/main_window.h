#pragma once

#include "seams/window.h"

#include <QWidget>

class QCloseEvent;
class QComboBox;
class QScrollArea;

// The tool's one window: the 24 controls, and the window seam over them. Control events are
// raised only while no handler runs; while one runs they are dropped, and a close request is
// refused and kept for the next PumpEvents to report.
class MainWindow : public QWidget, public Window {
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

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
    int Progress() const override;
    void SetProgress(int value) override;
    void SetFocus(ControlId id) override;
    void AppendLogLine(const QString &line) override;
    void ClearLogLines() override;
    void ScrollLogToEnd() override;
    MessageAnswer ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                              MessageButtons buttons) override;
    bool PumpEvents() override;

    QWidget *Control(ControlId id) const { return controls_[int(id)]; }
    bool HandlerRunning() const { return handlerRunning_; }
    void SetHandlerRunning(bool running) { handlerRunning_ = running; }
    // Fits the window to its screen's height and moves it to the middle of the screen.
    void PlaceOnScreen();
    // The part of the window above the progress bar, which scrolls on a low screen.
    QScrollArea *FormArea() const { return formArea_; }

signals:
    // A click of a button or a change of ComboComPort, raised only while no handler runs.
    void ControlEvent(ControlId id, bool isChange);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QComboBox *Combo(ControlId id) const;
    void ConnectControlEvents();
    void RaiseControlEvent(ControlId id, bool isChange);
    void RaisePortChange();
    int RoomOnScreen() const;
    void FitToScreen();

    QWidget *controls_[ControlCount + 1] = {};
    QScrollArea *formArea_ = nullptr;
    int logLines_ = 0; // a new document holds one empty block, so count the lines written
    bool handlerRunning_ = false;
    bool closePending_ = false;
    QString lastPortChange_; // the port name of the last change raised, until the list is rebuilt
};
