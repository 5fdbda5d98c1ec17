/*
 * Sends one set of Wi-Fi settings to several boards side by side. The options are checked and the
 * password is obtained before the ports are looked up, so a bad option or an interrupted prompt
 * ends the run early. Each job then sends a form made for its own port and returns a row for the
 * table and the exit status.
 */
#include "cli/fleet_commands.h"

#include "chains/port_identity.h"
#include "chains/send_and_page_check.h"
#include "chains/typed_settings.h"
#include "cli/cli_options.h"
#include "cli/password_input.h"
#include "foundation/log_text.h"
#include "wifi/settings_sender.h"

namespace {

QString SendOutcomeWords(const SendResult &result)
{
    if (result.outcome == Outcome::Done)
        return QStringLiteral("joined");
    // The board holds the settings although the send failed, and the table says so. Only the words
    // differ: the row still counts as a failure.
    if (result.outcome == Outcome::Failed && result.stored)
        return QStringLiteral("stored, did not join");
    return OutcomeWords(result.outcome);
}

} // namespace

int RunSendOnEach(CliSession &cli, FleetOutput &output, const CliOptions &options,
                  const std::function<bool(QString &)> &askPassword)
{
    if (!SendOptionsHoldRules(cli, options))
        return CliBadUsage;
    QString password;
    // A false answer has two causes: Ctrl-C gives CliStopped, anything else CliBadUsage.
    if (!askPassword(password))
        return PromptWasInterrupted() ? CliStopped : CliBadUsage;
    const QStringList ports = FleetPorts(cli, options);
    if (ports.isEmpty())
        return CliFailure;
    const TypedSettings typed = TypedFromOptions(options, password);
    // A named port is sent to as the single send does; a listed one only once a Pico answered there.
    const bool onlyPicos = options.all;
    const QVector<FleetRow> rows = RunOnEachBoard(
        cli, output, ports, false, [&](BoardConsole &console, FleetBoardReporter &, const QString &port) {
            if (onlyPicos) {
                const PortIdentity identity = IdentifyOnePort(console, port, cli.pack, FleetBreakIn(options));
                if (identity.outcome != Outcome::Done)
                    return NoBoardRow(identity, false);
            }
            // The jobs share the typed settings by reference from their own threads, so each sets
            // the port on a copy; writing it into the shared one could send a board's form to
            // another port.
            TypedSettings forPort = typed;
            forPort.comPort = port;
            const SettingsForm form = BuildSettingsForm(console.Tool().portNames, forPort);
            const SendResult result = SendAndCheckTimerPage(console, SendRequest{form, !options.noTcpPorts});
            if (InstallAllowed(BoardKind::None, result.outcome == Outcome::Done))
                LogStep(console.Tool(), QString(), NextStep::InstallAvailable);
            FleetRow row;
            row.result = result.outcome;
            row.done = QStringLiteral("send");
            row.outcome = SendOutcomeWords(result);
            row.address = result.address;
            return row;
        });
    PrintFleetSummary(output, {"port", "done", "outcome", "address"}, rows);
    return FleetExitStatus(rows);
}
