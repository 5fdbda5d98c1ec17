#pragma once

#include "fake_page_fetch.h"
#include "foundation/tool_context.h"
#include "install/install_sequence.h"
#include "link/board_console.h"
#include "recording_reporter.h"
#include "scripted_device.h"
#include "sim/simulated_boards.h"
#include "tool_fixture.h"
#include "virtual_clock.h"
#include "window_logic/window_reporter.h"

// The recording reporter with the window's words for each step, so that an operation's lines read
// here as the window shows them.
class WindowWordsReporter : public RecordingReporter {
public:
    QString Words(NextStep step) const override { return WindowStepWords(step); }
};

// An operation run on its own, without a window: the virtual clock, simulated boards on COM names
// (added by the test), a reporter for what it logs, and the console it is handed. Tests of what an
// operation does live here; tests of what the window makes of it use ToolFixture.
struct OperationFixture {
    OperationFixture()
        : boards(clock), pages(clock), tool(reporter, clock, boards, portNames, pages), console(tool)
    {
    }

    // Stamps the log with the clock: each line with the time of the first pump that saw it (once more
    // at the end for the lines logged after the last pump).
    void Stamp()
    {
        times.resize(qMin(times.size(), reporter.log.size()));
        while (times.size() < reporter.log.size())
            times.append(clock.Now());
    }
    // The time of a line's nth occurrence, or -1.
    qint64 TimeOf(const QString &line, int occurrence = 1) const
    {
        for (int i = 0; i < reporter.log.size(); ++i) {
            if (reporter.log.at(i) == line && --occurrence == 0)
                return times.value(i, -1);
        }
        return -1;
    }
    // The install of the carried pack on the new board with Wi-Fi settings on `port`.
    static InstallRequest NewBoardRequest(const QString &port)
    {
        InstallRequest request;
        request.port = port;
        request.boardKind = BoardKind::New;
        request.wifiConfigured = true;
        request.pack = CarriedPack();
        return request;
    }
    // That whole install, its question answered yes.
    InstallResult InstallOnNewBoard(const QString &port)
    {
        reporter.answerYes = true;
        return InstallTimer(console, NewBoardRequest(port));
    }
    bool LastLineStartsWith(const QString &start) const
    {
        return !reporter.log.isEmpty() && reporter.log.last().startsWith(start);
    }

    VirtualClock clock;
    WindowWordsReporter reporter;
    SimulatedBoards boards;
    ComPortNames portNames{&boards}; // reads the boards only once they exist
    FakePageFetch pages;
    ToolContext tool;
    BoardConsole console;
    QList<qint64> times;
};

// An operation against one scripted board on COM5, for tests that need exact control over what
// arrives when.
struct ScriptedOperationFixture {
    ScriptedOperationFixture()
        : board(clock, QStringLiteral("COM5")), pages(clock), tool(reporter, clock, board, names, pages),
          console(tool)
    {
    }

    VirtualClock clock;
    ScriptedBoard board;
    WindowWordsReporter reporter;
    ComPortNames names;
    FakePageFetch pages;
    ToolContext tool;
    BoardConsole console;
};
