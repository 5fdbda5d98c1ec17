#pragma once

#include "foundation/reporter.h"

#include <functional>
#include <mutex>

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
    // --yes: every question is answered yes before it is asked, so none is printed.
    void SetAnsweredAhead(bool answered) { answeredAhead_ = answered; }
    void SetProgressBarShown(bool shown) { barShown_ = shown; }
    // Boards side by side write their own lines from their threads under this lock; this reporter's
    // lines (a "Stopping ...") take it too, so that none is written into another.
    void SetLineLock(std::mutex *lock) { lineLock_ = lock; }
    // Takes the bar off its line, so that what follows starts a line of its own.
    void EndBar() { EraseBar(); }
    // The last step a message pointed at that has a command to run.
    NextStep Next() const { return next_; }
    // The last fix outside the tool a message pointed at; it comes before any step after it.
    QString Fix() const { return fix_; }

    void Log(const QString &line) override;
    void ClearLog() override {} // a terminal keeps what it printed
    void Progress(int permille) override;
    void Refuse(const Refusal &refusal) override;
    bool Ask(const QString &question) override;
    QString Words(NextStep step) const override;
    void PointAt(NextStep step) override;
    void PointAtFix(const QString &fix) override { fix_ = fix; }
    StopKind Pump() override;

private:
    void EraseBar();
    // A refusal or a question: on standard error, on a line of its own.
    void PrintMessage(const QString &text);

    std::unique_lock<std::mutex> LockLines() const
    {
        return lineLock_ ? std::unique_lock<std::mutex>(*lineLock_) : std::unique_lock<std::mutex>();
    }

    QuestionAnswerer answerer_;
    std::mutex *lineLock_ = nullptr;
    bool answeredAhead_ = false;
    bool barShown_ = false;
    bool barDrawn_ = false;
    int lastBarValue_ = -1;
    NextStep next_ = NextStep::None;
    QString fix_;
};

// The command that takes the user on from a step: "pico-wifi-setup-cli send --port /dev/ttyACM0
// --ssid NAME" and the like; empty for a step that has none.
QString NextCommand(NextStep step, const QString &port, bool demo);
