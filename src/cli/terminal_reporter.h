#pragma once

#include "foundation/reporter.h"

#include <functional>

// What the operations report, on a terminal: log lines to standard output as they come, refusals
// and questions to standard error, the install's progress as a bar on a terminal, each next step
// in the command line's own words, and Ctrl-C as a stop now.
class TerminalReporter : public Reporter {
public:
    // Answers a yes-or-no question; the question has already been printed.
    using QuestionAnswerer = std::function<bool()>;

    TerminalReporter();
    ~TerminalReporter() override;

    void SetQuestionAnswerer(QuestionAnswerer answerer) { answerer_ = std::move(answerer); }
    void SetProgressBarShown(bool shown) { barShown_ = shown; }
    // The last step a message pointed at that has a command to run.
    NextStep Next() const { return next_; }

    void Log(const QString &line) override;
    void ClearLog() override {} // a terminal keeps what it printed
    void Progress(int permille) override;
    void Refuse(const QString &title, const QString &text, bool isError) override;
    bool Ask(const QString &title, const QString &question) override;
    QString Words(NextStep step) const override;
    void PointAt(NextStep step) override;
    StopKind Pump() override;

private:
    void EraseBar();

    QuestionAnswerer answerer_;
    bool barShown_ = false;
    bool barDrawn_ = false;
    int lastBarValue_ = -1;
    NextStep next_ = NextStep::None;
};

// The command that takes the user on from a step: "pico-wifi-setup-cli send --port /dev/ttyACM0
// --ssid NAME" and the like; empty for a step that has none.
QString NextCommand(NextStep step, const QString &port, bool demo);
