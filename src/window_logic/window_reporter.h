#pragma once

#include "foundation/reporter.h"
#include "window_logic/window_seam.h"

// The window's words for a step: its buttons and lists by the names it shows them under.
QString WindowStepWords(NextStep step);

// What the operations report, shown in the window: lines in the log pane, the progress bar,
// message boxes, and the window's own words for each next step.
class WindowReporter : public Reporter {
public:
    explicit WindowReporter(Window &window) : window_(window) {}

    void Log(const QString &line) override;
    void ClearLog() override { window_.ClearLogLines(); }
    void Progress(int permille) override { window_.SetProgress(permille); }
    void Refuse(const Refusal &refusal) override;
    bool Ask(const QString &question) override;
    QString Words(NextStep step) const override;
    void PointAt(NextStep) override {}           // the window's words already name the control
    void PointAtFix(const QString &) override {} // the log line before says it
    // A close request stops the operation at its next step, the exchange in hand ending first; Stop
    // and Escape stop it as Ctrl-C does on the command line.
    StopKind Pump() override { return window_.PumpEvents(); }

private:
    Window &window_;
};
