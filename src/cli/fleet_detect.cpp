/*
 * Identifies several ports side by side and turns what each one holds into a table row; the rows
 * then give both the printed table and the exit status. NoBoardRow also serves the send and
 * install runs, for a port whose identification did not end as Done.
 */
#include "cli/fleet_commands.h"

#include "chains/port_identity.h"
#include "foundation/shown_name.h"

namespace {

// What a board holds of the Wi-Fi, in the table.
QString StoredNetworkWords(const PortIdentity &identity)
{
    if (!identity.stored.present)
        return QStringLiteral("no Wi-Fi settings");
    QString words = QStringLiteral("\"") + ShownName(identity.stored.ssid) + QLatin1Char('"');
    // A standing that is neither on the network nor off adds no words, so the row then gives only
    // the stored name.
    if (identity.network.place == NetworkStanding::Place::OnNetwork)
        words += QStringLiteral(", on it");
    else if (identity.network.Off())
        words += QStringLiteral(", not on it");
    return words;
}

} // namespace

FleetRow NoBoardRow(const PortIdentity &identity, bool named)
{
    FleetRow row;
    row.result = identity.outcome;
    row.done = QStringLiteral("-");
    row.outcome =
        identity.outcome == Outcome::Stopped ? QStringLiteral("stopped") : QStringLiteral("no Pico");
    // A row that does not count leaves the exit status alone. A stopped port counts even when it
    // was not named, so that the run can end with CliStopped.
    row.counts = named || identity.outcome == Outcome::Stopped;
    return row;
}

int RunDetectOnEach(CliSession &cli, FleetOutput &output, const CliOptions &options)
{
    const QStringList ports = FleetPorts(cli, options);
    if (ports.isEmpty())
        return CliFailure;
    const QVector<FleetRow> rows = RunOnEachBoard(
        cli, output, ports, false, [&](BoardConsole &console, FleetBoardReporter &, const QString &port) {
            const PortIdentity identity = IdentifyOnePort(console, port, cli.pack, FleetBreakIn(options));
            if (identity.outcome != Outcome::Done)
                return NoBoardRow(identity, false);
            FleetRow row;
            row.result = Outcome::Done;
            row.done = BoardKindName(identity.kind);
            row.outcome = StoredNetworkWords(identity);
            row.address = identity.network.address;
            return row;
        });
    PrintFleetSummary(output, {"port", "board", "Wi-Fi stored", "address"}, rows);
    return FleetExitStatus(rows);
}
