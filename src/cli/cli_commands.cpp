#include "cli_commands.h"

#include "cli/cli_options.h"
#include "discovery/board_search.h"
#include "discovery/port_listing.h"
#include "foundation/form_facts.h"
#include "foundation/log_pane.h"
#include "front/country_list.h"
#include "front/port_identity.h"
#include "install/install_sequence.h"
#include "wifi/network_scan.h"
#include "wifi/settings_sender.h"
#include "wifi/stored_settings_reader.h"

#include <cstdio>

namespace {

QString NamedPort(const CliSession &cli, const CliOptions &options)
{
    return cli.tool.portNames.Normalise(options.ports.value(0).trimmed());
}

// A terminal has no form to fill, so the settings read from the board are printed after the log.
// The password is never among them (the board shows it as stars anyway).
void PrintStoredSettings(const QString &port, const StoredSettings &stored)
{
    if (!stored.present)
        return;
    QString text = QStringLiteral("Settings stored on ") + port + QStringLiteral(":\n");
    const QPair<const char *, QString> fields[] = {
        {"SSID", stored.ssid}, {"server name", stored.serverName}, {"IP address", stored.ipAddress},
        {"mask", stored.mask}, {"gateway", stored.gateway},
    };
    for (const auto &field : fields) {
        if (!field.second.isEmpty())
            text += QStringLiteral("  ") + QLatin1String(field.first) + QStringLiteral(": ") + field.second +
                    QLatin1Char('\n');
    }
    const QStringList countries = CountryItems();
    const int country = CountryItemIndex(countries, stored.countryCode);
    if (country > 0)
        text += QStringLiteral("  country: ") + countries.at(country) + QLatin1Char('\n');
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The search, the settings stored on the board it chose, then the networks it sees: what the
// window's Detect does, without the form.
Outcome SearchAndScan(CliSession &cli, const QStringList &candidates)
{
    const BoardSearchResult found = SearchForBoard(cli.console, candidates, InstallFootprint(cli.pack));
    StoredSettings stored;
    if (found.found) {
        cli.boardPort = found.portName;
        stored = ReadStoredSettings(cli.tool, found.portName, found.optionListReply);
    }
    Outcome outcome = Outcome::Failed;
    if (cli.tool.stop.Requested())
        outcome = Outcome::Stopped;
    else if (found.found)
        outcome = ScanNetworks(cli.console, found.portName, true).outcome == Outcome::Stopped
                      ? Outcome::Stopped
                      : Outcome::Done;
    if (outcome != Outcome::Stopped && found.found)
        PrintStoredSettings(found.portName, stored);
    return outcome;
}

} // namespace

int ExitStatus(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return CliSuccess;
    case Outcome::Refused:
    case Outcome::Failed:
        return CliFailure;
    case Outcome::Stopped:
        return CliStopped;
    }
    return CliFailure;
}

int RunDetect(CliSession &cli, const CliOptions &options)
{
    const QStringList candidates = options.ports.isEmpty() ? ListFreePorts(cli.tool) : options.ports;
    if (candidates.isEmpty())
        return ExitStatus(Outcome::Failed);
    return ExitStatus(SearchAndScan(cli, candidates));
}

int RunScan(CliSession &cli, const CliOptions &options)
{
    cli.boardPort = NamedPort(cli, options);
    return ExitStatus(ScanNetworks(cli.console, cli.boardPort, false).outcome);
}

int RunSend(CliSession &cli, const CliOptions &options, const QString &password)
{
    const QStringList countries = CountryItems();
    const int country = CountryItemIndex(countries, options.country);
    if (country < 0) {
        cli.reporter.Refuse(QLatin1String(SetupMessageTitle),
                            QStringLiteral("Unknown country code: ") + options.country, false);
        return CliBadUsage;
    }
    SettingsForm form;
    form.comPort = NamedPort(cli, options);
    form.ssid = options.ssid.trimmed();
    form.password = password;
    form.serverName = options.serverName.trimmed();
    form.ipAddress = options.ipAddress.trimmed();
    form.gateway = options.gateway.trimmed();
    // As in the window, the mask is the usual one unless given, and goes only with an address.
    form.mask = options.maskGiven ? options.mask.trimmed() : QLatin1String(SuggestedMask);
    DropUnusedSuggestedMask(form);
    form.countryCode = options.country.left(CountryCodeLength);
    cli.boardPort = form.comPort;
    const SendResult result = SendSettings(cli.console, form, !options.noTcpPorts);
    cli.boardPort = result.port;
    // Stored but not joined is no success: the "next:" line stays on the send.
    if (result.stored && result.outcome == Outcome::Done)
        LogStep(cli.tool, QString(), NextStep::InstallAvailable);
    return ExitStatus(result.outcome);
}

int RunInstall(CliSession &cli, const CliOptions &options)
{
    const QString port = NamedPort(cli, options);
    cli.boardPort = port;
    // What a pick of the port in the window does, without the network scan.
    const PortIdentity identity = IdentifyOnePort(cli.console, port, cli.pack);
    if (identity.outcome != Outcome::Done)
        return ExitStatus(identity.outcome);
    InstallRequest request;
    request.port = port;
    request.boardKind = identity.kind;
    request.holdings = identity.holdings;
    request.wifiConfigured = identity.stored.present;
    request.answeredAhead = options.yes;
    request.pack = cli.pack;
    const InstallResult result = InstallTimer(cli.console, request);
    cli.boardPort = result.port;
    return ExitStatus(result.outcome);
}
