#pragma once

#include "cli/cli_commands.h"
#include "cli/fleet_output.h"

#include <QStringList>
#include <functional>

struct CliOptions;

// Whether the command runs on several boards side by side: --all, or --port given more than once to
// send or install (detect over several named ports is a search that chooses one).
bool RunsOnSeveralBoards(const CliOptions &options);

// One board's part: what it did, for the table at the end.
using FleetJob =
    std::function<FleetRow(BoardConsole &console, FleetBoardReporter &reporter, const QString &port)>;

// Runs `job` on each port side by side, each board on a console and reporter of its own, starts
// again what a break-in stopped on it (StartStoppedProgramsAgain), and returns the rows in port order.
QVector<FleetRow> RunOnEachBoard(CliSession &cli, FleetOutput &output, const QStringList &ports,
                                 bool answeredAhead, const FleetJob &job);
// The ports of a run over several boards: every listed free port (--all) or those named, in order.
QStringList FleetPorts(CliSession &cli, const CliOptions &options);
// Where a run over several boards breaks into a device that does not answer: on a port the user
// named, whatever it is; among every listed port (--all), only where a Pico may be, as the search
// does (Ctrl-C means something else to another device).
BoardDialogue::BreakInWhere FleetBreakIn(const CliOptions &options);

struct PortIdentity;
// The row of a port where no board answered (or a stop came first): passed over by --all, a failure
// on a port the user named.
FleetRow NoBoardRow(const PortIdentity &identity, bool named);

// detect, send and install on several boards; each returns the exit status.
int RunDetectOnEach(CliSession &cli, FleetOutput &output, const CliOptions &options);
// The password is asked once, before any board is touched.
int RunSendOnEach(CliSession &cli, FleetOutput &output, const CliOptions &options,
                  const std::function<bool(QString &)> &askPassword);
int RunInstallOnEach(CliSession &cli, FleetOutput &output, const CliOptions &options);
