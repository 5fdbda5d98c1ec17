/*
 * Shows a window's log, progress and messages on a terminal. Each line and message passes through
 * InTerminalTerms for its wording, and the latest step it points at is kept in next_. The progress
 * bar stays on one line of standard error without a line end, so anything else printed has to
 * erase it first. Ctrl-C only sets a flag, which PumpEvents turns into a close request.
 */
#include "console_window.h"

#include "cli/terminal_wording.h"

#include <csignal>
#include <cstdio>

namespace {

// A signal handler may do very little, so it sets this flag and PumpEvents does the rest.
volatile std::sig_atomic_t interruptSeen = 0;

extern "C" void OnInterrupt(int)
{
    interruptSeen = 1;
}

constexpr int BarWidth = 40;

} // namespace

ConsoleWindow::ConsoleWindow()
{
    // The first Ctrl-C asks the running operation to stop at its next safe point, as closing the
    // window would; a second one ends the program at once.
    std::signal(SIGINT, OnInterrupt);
}

ConsoleWindow::~ConsoleWindow()
{
    EraseBar();
    std::signal(SIGINT, SIG_DFL);
}

void ConsoleWindow::EraseBar()
{
    if (!barDrawn_)
        return;
    // Back to the first column, then the escape sequence that clears to the end of the line.
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    barDrawn_ = false;
}

void ConsoleWindow::AppendLogLine(const QString &line)
{
    HeadlessWindow::AppendLogLine(line);
    EraseBar();
    // A line that points at nothing leaves the step of an earlier line in place.
    const TerminalLine terminal = InTerminalTerms(line);
    if (terminal.next != NextStep::None)
        next_ = terminal.next;
    const QByteArray bytes = terminal.text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // Puts the bar back under the new line; -1 means no progress has come yet, so there is nothing
    // to redraw.
    if (barShown_ && lastBarValue_ >= 0)
        SetProgress(lastBarValue_);
}

void ConsoleWindow::SetProgress(int value)
{
    HeadlessWindow::SetProgress(value);
    if (!barShown_)
        return;
    lastBarValue_ = value;
    // A value of 375 gives 375 * 40 / 1000 = 15 marks, 25 dots and "37%".
    const int filled = qBound(0, value, 1000) * BarWidth / 1000;
    QByteArray bar = "\r[" + QByteArray(filled, '#') + QByteArray(BarWidth - filled, '.') + "] ";
    bar += QByteArray::number(qBound(0, value, 1000) / 10) + "%";
    std::fputs(bar.constData(), stderr);
    std::fflush(stderr);
    barDrawn_ = true;
}

MessageAnswer ConsoleWindow::ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                                         MessageButtons buttons)
{
    Q_UNUSED(title);
    Q_UNUSED(icon);
    EraseBar();
    const TerminalLine terminal = InTerminalTerms(text);
    if (terminal.next != NextStep::None)
        next_ = terminal.next;
    std::fputs(terminal.text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    // Without an answerer the question counts as answered No.
    return answerer_ && answerer_() ? MessageAnswer::Yes : MessageAnswer::No;
}

bool ConsoleWindow::PumpEvents()
{
    if (!interruptSeen)
        return false;
    // Clearing the flag makes one Ctrl-C give one close request, and the default action put back
    // here lets the next one end the program.
    interruptSeen = 0;
    std::signal(SIGINT, SIG_DFL);
    return true;
}
