#pragma once

#include "foundation/operation_outcome.h"

#include <QString>

struct ToolContext;
struct CliOptions;
class ConsoleWindow;

// Exit statuses of the command-line tool.
constexpr int CliSuccess = 0;
constexpr int CliFailure = 1;
constexpr int CliBadUsage = 2;
constexpr int CliStopped = 130; // stopped by Ctrl-C, as shells report a program ended by SIGINT

// The exit status of an operation's outcome.
int ExitStatus(Outcome outcome);

// Each runs the same operations as the window's buttons and returns the exit status.
int RunDetect(ToolContext &ctx, const CliOptions &options);
int RunScan(ToolContext &ctx, const CliOptions &options);
// The password has been read already; the board is sent exactly what was typed.
int RunSend(ToolContext &ctx, ConsoleWindow &window, const CliOptions &options, const QString &password);
int RunInstall(ToolContext &ctx, const CliOptions &options);
