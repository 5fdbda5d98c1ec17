/*
 * Installs on several boards side by side. Each port is identified first, and only one whose
 * identification ends as Done goes on to InstallTimer, with a request built from that identity.
 */
#include "cli/fleet_commands.h"

#include "chains/identified_install.h"
#include "chains/port_identity.h"
#include "cli/cli_options.h"
#include "install/install_sequence.h"

int RunInstallOnEach(CliSession &cli, FleetOutput &output, const CliOptions &options)
{
    const QStringList ports = FleetPorts(cli, options);
    if (ports.isEmpty())
        return CliFailure;
    const QVector<FleetRow> rows = RunOnEachBoard(
        cli, output, ports, options.yes,
        [&](BoardConsole &console, FleetBoardReporter &reporter, const QString &port) {
            // What the single install does on its one port.
            const PortIdentity identity = IdentifyOnePort(console, port, cli.pack, FleetBreakIn(options));
            // A port named with --port where no Pico answered makes the run fail; under --all it
            // is passed over.
            if (identity.outcome != Outcome::Done)
                return NoBoardRow(identity, !options.all);
            const InstallResult result = InstallTimer(
                console, InstallRequestAfter(port, IdentifiedBoardOf(identity), cli.pack, options.yes));
            FleetRow row;
            row.result = result.outcome;
            // A board the install may not go to is left, with the install's own reason.
            const bool left = result.outcome == Outcome::Refused;
            row.done = left ? QStringLiteral("left") : QStringLiteral("install");
            // A refusal can span several lines and a table row has room for one, so only the text
            // before the first line break is shown. The row still counts, so a board left this way
            // makes the exit status CliFailure.
            row.outcome =
                left ? reporter.Refused().section(QLatin1Char('\n'), 0, 0) : OutcomeWords(result.outcome);
            row.address = result.address;
            return row;
        });
    PrintFleetSummary(output, {"port", "done", "outcome", "address"}, rows);
    return FleetExitStatus(rows);
}
