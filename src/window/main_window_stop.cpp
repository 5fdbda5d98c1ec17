#include "window/main_window.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>

// Stop and Escape while an operation runs, and the question before a close that would cut an install
// short. None of them runs a handler: like a close request, each is kept until the running handler's
// next PumpEvents takes it, so handlers never nest.

void MainWindow::ConnectStopControls()
{
    connect(static_cast<QAbstractButton *>(Control(ControlId::ButtonStop)), &QAbstractButton::clicked, this,
            [this] { AskStop(); });
    // A window-wide shortcut, so Escape stops whichever control has the focus (the fields ignore it).
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { AskStop(); });
}

// Only while an operation runs: the Stop button is shown exactly then. A key or click that arrives
// after it ended (taken by the handler's last pump) stops nothing.
void MainWindow::AskStop()
{
    if (handlerRunning_ && IsShown(ControlId::ButtonStop))
        stopPending_ = true;
}

void MainWindow::TakeCloseRequest()
{
    closePending_ = true;
    closeAsked_ = true;
}

bool MainWindow::IsShown(ControlId id) const
{
    return !Control(id)->isHidden();
}

void MainWindow::SetShown(ControlId id, bool shown)
{
    Control(id)->setVisible(shown);
    if (id == ControlId::ButtonStop)
        LayOut(width(), height()); // the progress bar makes room for it, and takes the room back
}

void MainWindow::SetCloseQuestion(const QString &question)
{
    closeQuestion_ = question;
    // The question is about the operation that set it; once that has ended there is nothing to stop,
    // and the window stays open.
    if (question.isEmpty() && closeQuestionBox_)
        closeQuestionBox_->done(QMessageBox::No);
}

// The box does not block: the operation goes on pumping while it waits for an answer, so No leaves it
// untouched, waits and times included. A second close request meanwhile finds the box open.
void MainWindow::AskCloseQuestion()
{
    if (closeQuestionBox_)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(ToolTitle), closeQuestion_,
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::buttonClicked, this, [this, box](QAbstractButton *button) {
        if (box->standardButton(button) == QMessageBox::Yes && handlerRunning_)
            TakeCloseRequest();
    });
    closeQuestionBox_ = box;
    box->open();
}
