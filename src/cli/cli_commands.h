#pragma once

#include "chains/typed_settings.h"
#include "cli/terminal_reporter.h"
#include "foundation/operation_outcome.h"
#include "foundation/tool_context.h"
#include "install/install_pack.h"
#include "link/board_console.h"

#include <QString>
#include <functional>

struct CliOptions;

// Exit statuses of the command-line tool.
constexpr int CliSuccess = 0;
constexpr int CliFailure = 1;
constexpr int CliBadUsage = 2;
constexpr int CliStopped = 130; // stopped by Ctrl-C, as shells report a program ended by SIGINT

// The exit status of an operation's outcome.
int ExitStatus(Outcome outcome);

// One run of the command-line tool: the operations' world, and the board's port as it stands.
struct CliSession {
    CliSession(Clock &clock, SerialDeviceProvider &serial, PortNames &portNames, PageFetch &pages)
        : tool(reporter, clock, serial, portNames, pages), console(tool), pack(CarriedPack())
    {
    }

    TerminalReporter reporter;
    ToolContext tool;
    BoardConsole console;
    PackSource pack;
    QString boardPort; // the port the board was found on or named with, for the "next:" line
};

// Each runs the same operations as the window's buttons and returns the exit status.
int RunDetect(CliSession &cli, const CliOptions &options);
int RunScan(CliSession &cli, const CliOptions &options);
// The send's options as typed, for the form the window builds from its fields too.
TypedSettings TypedFromOptions(const CliOptions &options, const QString &password);
// The options of a send that break a rule, told (as a refusal) before the password is asked.
bool SendOptionsHoldRules(CliSession &cli, const CliOptions &options);
// The password has been read already; the board is sent exactly what was typed.
// askPassword: reads the Wi-Fi password, false when there is none (said on standard error); asked
// only once every other option keeps the form's rules.
int RunSend(CliSession &cli, const CliOptions &options, const std::function<bool(QString &)> &askPassword);
int RunInstall(CliSession &cli, const CliOptions &options);
