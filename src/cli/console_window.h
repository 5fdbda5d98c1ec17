#pragma once

#include "cli/terminal_wording.h"
#include "front/headless_window.h"

#include <functional>

// The window of the command-line tool: log lines go to standard output as they come, message-box
// texts to standard error, the install progress to a bar on a terminal, and Ctrl-C is the close
// request.
class ConsoleWindow : public HeadlessWindow {
public:
    // Answers a Yes/No question; the text has already been printed.
    using QuestionAnswerer = std::function<bool()>;

    ConsoleWindow();
    ~ConsoleWindow() override;

    void SetQuestionAnswerer(QuestionAnswerer answerer) { answerer_ = std::move(answerer); }
    void SetProgressBarShown(bool shown) { barShown_ = shown; }
    // What the last log line that pointed at a control pointed at.
    NextStep Next() const { return next_; }
    // Log lines are printed in terminal terms (the log itself keeps the window's wording).

    void AppendLogLine(const QString &line) override;
    void SetProgress(int value) override;
    MessageAnswer ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                              MessageButtons buttons) override;
    bool PumpEvents() override;

private:
    void EraseBar();

    QuestionAnswerer answerer_;
    bool barShown_ = false;
    bool barDrawn_ = false;
    int lastBarValue_ = -1;
    NextStep next_ = NextStep::None;
};
