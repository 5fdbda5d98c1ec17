/*
 * Chooses the ports of a run over several boards and runs one job for each through
 * RunSideBySideLive. Reporter, port and row share one index, so entry i of each list belongs to
 * the same board.
 */
#include "cli/fleet_commands.h"

#include "chains/board_as_found.h"
#include "chains/typed_settings.h"
#include "cli/cli_options.h"
#include "discovery/port_listing.h"
#include "foundation/side_by_side_jobs.h"

#include <memory>
#include <vector>

bool RunsOnSeveralBoards(const CliOptions &options)
{
    if (options.all)
        return true;
    return (options.command == "send" || options.command == "install") && options.ports.size() > 1;
}

QStringList FleetPorts(CliSession &cli, const CliOptions &options)
{
    if (options.all)
        return ListFreePorts(cli.tool);
    QStringList ports;
    for (const QString &typed : options.ports)
        ports.append(TypedPortName(cli.tool.portNames, typed));
    return ports;
}

BoardDialogue::BreakInWhere FleetBreakIn(const CliOptions &options)
{
    return options.all ? BoardDialogue::BreakInWhere::WhereAPicoMayBe
                       : BoardDialogue::BreakInWhere::OnAnyPort;
}

QVector<FleetRow> RunOnEachBoard(CliSession &cli, FleetOutput &output, const QStringList &ports,
                                 bool answeredAhead, const FleetJob &job)
{
    // The reporters list holds plain pointers into this vector. Owning each reporter through
    // unique_ptr keeps its address fixed while the vector grows.
    std::vector<std::unique_ptr<FleetBoardReporter>> boards;
    QVector<Reporter *> reporters;
    for (const QString &port : ports) {
        boards.push_back(std::make_unique<FleetBoardReporter>(output, cli.reporter, port, answeredAhead));
        reporters.append(boards.back().get());
    }
    // Full size from the start, so no job makes the vector grow under another, and the rows stay
    // in port order whichever board ends first.
    std::vector<FleetRow> rows(size_t(ports.size())); // each job fills its own row
    RunSideBySideLive(cli.tool, reporters, [&](int i, ToolContext &tool) {
        BoardConsole console(tool);
        FleetRow row = job(console, *boards[size_t(i)], ports.at(i));
        // As the single-board command does before it ends: what a break-in stopped is started again.
        StartStoppedProgramsAgain(console);
        // The port is filled in here for every job, which is why the jobs and NoBoardRow leave it
        // empty.
        row.port = ports.at(i);
        rows[size_t(i)] = row;
    });
    return QVector<FleetRow>(rows.begin(), rows.end());
}
