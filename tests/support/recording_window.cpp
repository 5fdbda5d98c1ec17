/*
 * Records what running code does to the window while HeadlessWindow keeps the controls' state.
 * PumpEvents is where a test steps in: it measures the gap, runs the test's action, then decides
 * on the close request. That request goes out once at most.
 */
#include "recording_window.h"

void RecordingWindow::SetProgress(int value)
{
    HeadlessWindow::SetProgress(value);
    // The value as given: 1200 is kept here, though the bar stops at 1000.
    progressHistory_.append(value);
}

void RecordingWindow::ClearLogLines()
{
    HeadlessWindow::ClearLogLines();
    ++clears_;
}

MessageAnswer RecordingWindow::ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                                           MessageButtons buttons)
{
    messages_.append({title, text, icon, buttons});
    if (!answers_.isEmpty())
        return answers_.takeFirst();
    return HeadlessWindow::ShowMessage(title, text, icon, buttons);
}

void RecordingWindow::ResetPumpGap()
{
    longestGap_ = 0;
    lastPump_ = clock_ ? clock_->Now() : -1;
}

StopKind RecordingWindow::PumpEvents()
{
    ++pumps_;
    if (clock_) {
        const qint64 now = clock_->Now();
        if (lastPump_ >= 0)
            longestGap_ = qMax(longestGap_, now - lastPump_);
        lastPump_ = now;
    }
    // Runs before the close check, so a condition it makes true counts in this same pump.
    if (onPump_)
        onPump_();
    if (closeSent_)
        return StopKind::None;
    const bool timeUp = clock_ && closeAt_ >= 0 && clock_->Now() >= closeAt_;
    const bool conditionMet = closeWhen_ && closeWhen_();
    if (timeUp || conditionMet) {
        closeSent_ = true;
        return StopKind::AtNextStep;
    }
    return StopKind::None;
}
