#pragma once

#include "window_logic/window_seam.h"

#include <QPointer>
#include <QWidget>

class QCloseEvent;
class QMessageBox;
class QComboBox;
class QKeyEvent;
class QResizeEvent;
class QScrollArea;

// The tool's one window: the 26 controls, and the window seam over them. Control events are
// raised only while no handler runs; while one runs they are dropped, and a close request (once the
// close question, if one is set, is answered Yes), a click of Stop or Escape is kept for the next
// PumpEvents to report.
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
    bool IsShown(ControlId id) const override;
    void SetShown(ControlId id, bool shown) override;
    void AppendLogLine(const QString &line) override;
    void ClearLogLines() override;
    void ScrollLogToEnd() override;
    MessageAnswer ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                              MessageButtons buttons) override;
    void SetCloseQuestion(const QString &question) override;
    StopKind PumpEvents() override;

    QWidget *Control(ControlId id) const { return controls_[int(id)]; }
    bool HandlerRunning() const { return handlerRunning_; }
    void SetHandlerRunning(bool running) { handlerRunning_ = running; }
    // The window was asked to close while a handler ran: it closes once the handler has returned.
    bool CloseAsked() const { return closeAsked_; }
    // Gives the window its smallest size for its screen (the table's, or as high as a low screen
    // allows) and moves it to the middle of the screen.
    void PlaceOnScreen();
    // The part of the window above SEND TO PICO, which scrolls on a screen too low for it.
    QScrollArea *FormArea() const { return formArea_; }

signals:
    // A click of a button or a pick from the list of ComboComPort (isChange), raised only while no
    // handler runs. Enter in ComboComPort is a click of Detect.
    void ControlEvent(ControlId id, bool isChange);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *Combo(ControlId id) const;
    void ConnectControlEvents();
    // main_window_stop.cpp: Stop, Escape and the close question, taken only by PumpEvents.
    void ConnectStopControls();
    void AskStop();
    void TakeCloseRequest();
    void AskCloseQuestion();
    void RaiseControlEvent(ControlId id, bool isChange);
    int RoomOnScreen() const;
    int RulesGrowth(int formWidth) const;
    int NaturalHeight(int width) const;
    void FitToScreen();
    void FitRulesText();
    void LayOut(int width, int height);
    bool OpenLinkAt(const QPoint &where);

    QWidget *controls_[ControlCount + 1] = {};
    QScrollArea *formArea_ = nullptr;
    int logLines_ = 0; // a new document holds one empty block, so count the lines written
    bool handlerRunning_ = false;
    bool closePending_ = false;
    bool closeAsked_ = false;  // stays set once a handler has taken a close request
    bool stopPending_ = false; // Stop or Escape since the last PumpEvents
    QString closeQuestion_;
    QPointer<QMessageBox> closeQuestionBox_; // the close question while it waits for an answer
    // The control that had the focus when an operation switched it off; it gets the focus back when
    // it is switched on again, unless the user has put the focus elsewhere meanwhile.
    QWidget *parkedFocus_ = nullptr;
    bool leavingPortBox_ = false; // the port box is handling the loss of the focus
};
