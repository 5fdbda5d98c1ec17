#pragma once

#include <QtGlobal>

#include <algorithm>

// When a board restarting after a command is asked for its prompt, broken into, or given up: the
// restart's times, and where the wait for it stands.
class RestartDeadlines {
public:
    // A command that restarts the board shows it in one of two ways: its USB port goes away (and
    // comes back a second or two later), or, where the port stays (a pseudo-terminal), the
    // firmware's start-up banner follows the echo. A command that does not restart the board gives
    // its prompt back after the echo.
    static constexpr qint64 RestartPortBackLimitMs = 30000; // from the port going away to its return
    // The firmware joins its stored Wi-Fi network before it shows the prompt, with the console
    // blocked, and gives up after 30 s; the rest is the boot itself on a slow board.
    static constexpr qint64 BootPromptLimitMs = 40000;
    // A restarting board is asked for its prompt with a lone CR this long after its port is open,
    // and again every BootNudgeEveryMs: its boot prompt may have come before the port was open
    // again (the firmware drops what it prints while no host holds the port), and stray bytes (a
    // keep-alive) do not mean it is ready. A CR typed during the join waits in the console's buffer.
    static constexpr qint64 BootNudgeFirstMs = 1500;
    static constexpr qint64 BootNudgeEveryMs = 5000;
    // A board whose AUTORUN program starts after the boot's join never shows its prompt: once the
    // join has ended (the firmware printed how), it is asked for the prompt after
    // AutorunNudgeAfterJoinMs, and broken into when none came AutorunBreakInAfterMs after that. A
    // Ctrl-C is never sent before the join has ended: the join runs with the console blocked.
    static constexpr qint64 AutorunNudgeAfterJoinMs = 1500;
    static constexpr qint64 AutorunBreakInAfterMs = 5000;
    // How long the wait reads the starting board before it looks at the clock again.
    static constexpr qint64 RestartSliceMs = 100;

    explicit RestartDeadlines(qint64 now) { PortOpened(now); }

    // The board's port is open (again): its boot is given its whole time from now.
    void PortOpened(qint64 now)
    {
        upDeadline_ = now + BootPromptLimitMs;
        nextNudge_ = now + BootNudgeFirstMs;
    }
    // A ">" that is not MMBasic's came: a program's, broken into at once.
    void ProgramPromptSeen(qint64 now) { breakInAt_ = now; }
    // The firmware printed how its boot's join ended: a board still without its prompt after the
    // nudge that follows runs a program.
    void JoinEnded(qint64 now)
    {
        if (breakInAt_ >= 0)
            return;
        nextNudge_ = std::min(nextNudge_, now + AutorunNudgeAfterJoinMs);
        breakInAt_ = nextNudge_ + AutorunBreakInAfterMs;
    }
    bool BreakInTimeKnown() const { return breakInAt_ >= 0; }
    // A board that starts a program by itself is given the join's time and its own, and no more.
    bool PastUpDeadline(qint64 now) const { return now >= upDeadline_; }
    // By the up deadline any join is long over (the firmware gives up after 30 s), so a board that
    // was not seen joining is tried with Ctrl-C then.
    bool BreakInDue(qint64 now) const { return (breakInAt_ >= 0 && now >= breakInAt_) || now >= upDeadline_; }
    // True when a lone CR is due now; the next one is then due BootNudgeEveryMs later.
    bool TakeNudge(qint64 now)
    {
        if (now < nextNudge_)
            return false;
        nextNudge_ = now + BootNudgeEveryMs;
        return true;
    }

private:
    qint64 upDeadline_ = 0;
    qint64 nextNudge_ = 0;
    qint64 breakInAt_ = -1; // once known: when a board still without its prompt runs a program
};
