#pragma once

#include "foundation/tool_context.h"
#include "link/board_dialogue.h"
#include "link/console_port.h"
#include "link/operation_log.h"

#include <QString>

// One board's console as an operation holds it, by job: the log the operation writes (which masks
// the secret in hand), the port (open, found again after a restart, bytes), and the dialogue over
// it (what is typed and how its answer is waited for). The port is closed when this goes.
class BoardConsole {
public:
    explicit BoardConsole(ToolContext &tool)
        : log(tool), port(tool, log), dialogue(tool, port, log), tool_(tool)
    {
    }
    BoardConsole(const BoardConsole &) = delete;
    BoardConsole &operator=(const BoardConsole &) = delete;

    ToolContext &Tool() const { return tool_; }
    bool StopAsked() const { return tool_.stop.Requested(); }
    bool StopNow() const { return tool_.stop.Now(); }

    OperationLog log;
    ConsolePort port;
    BoardDialogue dialogue;

private:
    ToolContext &tool_;
};

// The words every operation that opens a board uses for what the console met.
// "Could not open <port>." with the last open's cause and its fix, which the user is pointed at.
void ReportOpenFailure(BoardConsole &console, const QString &portName);
// The board on this port was running a program, which a break-in stopped.
void LogProgramStopped(BoardConsole &console, const QString &portName);
