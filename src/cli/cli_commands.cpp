#include "cli_commands.h"

#include "chains/country_list.h"
#include "chains/detect_and_scan.h"
#include "chains/identified_install.h"
#include "chains/port_identity.h"
#include "chains/send_and_page_check.h"
#include "chains/typed_settings.h"
#include "cli/cli_options.h"
#include "cli/password_input.h"
#include "discovery/port_listing.h"
#include "foundation/form_facts.h"
#include "foundation/log_text.h"
#include "foundation/shown_name.h"
#include "install/install_sequence.h"
#include "wifi/network_scan.h"
#include "wifi/settings_sender.h"
#include "wifi/stored_settings_reader.h"

#include <cstdio>

namespace {

QString NamedPort(const CliSession &cli, const CliOptions &options)
{
    return TypedPortName(cli.tool.portNames, options.ports.value(0));
}

// A terminal has no form to fill, so the settings read from the board are printed after the log.
// The password is never among them (the board shows it as stars anyway).
void PrintStoredSettings(const QString &port, const StoredSettings &stored)
{
    if (!stored.present)
        return;
    QString text = QStringLiteral("Settings stored on ") + port + QStringLiteral(":\n");
    const QPair<const char *, QString> fields[] = {
        {"SSID", ShownName(stored.ssid)}, {"server name", stored.serverName},
        {"IP address", stored.ipAddress}, {"mask", stored.mask},
        {"gateway", stored.gateway},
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

// Detect without the form: the search and the scan as in the window, then the settings read from
// the board printed (unless stopped).
Outcome DetectAndPrint(CliSession &cli, const QStringList &candidates)
{
    const Detection detection = DetectAndScan(cli.console, candidates, cli.pack);
    if (detection.found.found)
        cli.boardPort = detection.found.portName;
    if (detection.outcome != Outcome::Stopped && detection.found.found)
        PrintStoredSettings(detection.found.portName, detection.stored);
    // The window is done once the board is found; the command's status also says whether the scan,
    // part of detect, listed networks (as its help says).
    if (detection.outcome == Outcome::Done && detection.scan.outcome != Outcome::Done)
        return Outcome::Failed;
    return detection.outcome;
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
    return ExitStatus(DetectAndPrint(cli, candidates));
}

int RunScan(CliSession &cli, const CliOptions &options)
{
    cli.boardPort = NamedPort(cli, options);
    return ExitStatus(ScanNetworks(cli.console, cli.boardPort).outcome);
}

TypedSettings TypedFromOptions(const CliOptions &options, const QString &password)
{
    TypedSettings typed;
    typed.comPort = options.ports.value(0);
    typed.ssid = options.ssid;
    typed.password = password;
    typed.serverName = options.serverName;
    typed.ipAddress = options.ipAddress;
    // As in the window, the mask is the usual one unless given, and goes only with an address.
    typed.mask = options.maskGiven ? options.mask : QLatin1String(SuggestedMask);
    typed.gateway = options.gateway;
    typed.countryCode = options.country;
    return typed;
}

// The options of a send that break a rule, told before the password is asked: a mistake in them
// would otherwise cost the password typed for nothing. The password's own rules wait for it.
bool SendOptionsHoldRules(CliSession &cli, const CliOptions &options)
{
    // Eight letters keep every rule of the password, so whatever is refused is another field.
    const QString keepsThePasswordRules = QStringLiteral("password");
    const SettingsForm form =
        BuildSettingsForm(cli.tool.portNames, TypedFromOptions(options, keepsThePasswordRules));
    if (CountryItemIndex(CountryItems(), form.countryCode) < 0) {
        cli.reporter.Refuse(
            {Refusal::Kind::Settings, QStringLiteral("Unknown country code: ") + options.country});
        return false;
    }
    return !RefuseBrokenForm(cli.reporter, form).Broken();
}

int RunSend(CliSession &cli, const CliOptions &options, const std::function<bool(QString &)> &askPassword)
{
    if (!SendOptionsHoldRules(cli, options))
        return CliBadUsage;
    QString password;
    if (!askPassword(password))
        return PromptWasInterrupted() ? CliStopped : CliBadUsage;
    const SettingsForm form = BuildSettingsForm(cli.tool.portNames, TypedFromOptions(options, password));
    cli.boardPort = form.comPort;
    const SendResult result = SendAndCheckTimerPage(cli.console, SendRequest{form, !options.noTcpPorts});
    cli.boardPort = result.port;
    // Settings that break a rule are typed options to change, like an unknown country code.
    if (result.outcome == Outcome::Refused)
        return CliBadUsage;
    // Stored but not joined is no success: the "next:" line stays on the send. The send does not
    // identify the board, so what it holds is not known here.
    if (InstallAllowed(BoardKind::None, result.outcome == Outcome::Done))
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
    const InstallResult result = InstallTimer(
        cli.console, InstallRequestAfter(port, IdentifiedBoardOf(identity), cli.pack, options.yes));
    cli.boardPort = result.port;
    return ExitStatus(result.outcome);
}
