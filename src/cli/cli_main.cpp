// pico-wifi-setup-cli: the tool's operations without a window.
#include "chains/board_as_found.h"
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/fleet_commands.h"
#include "cli/password_input.h"
#include "cli/utf8_console.h"
#include "demo/demo_boards.h"
#include "demo/demo_page_fetch.h"
#include "demo/demo_port_names.h"
#include "link/platform_port_names.h"
#include "link/qt_serial_device.h"
#include "link/real_clock.h"
#include "link/socket_page_fetch.h"
#include "link/thread_side_by_side.h"

#include <QCoreApplication>
#include <cstdio>

static int Usage(const QString &text, FILE *to, int status)
{
    std::fputs(text.toUtf8().constData(), to);
    return status;
}

// The Wi-Fi password from standard input, or asked for without echo; false (said on standard error)
// when there is none, or when Ctrl-C ended the prompt.
static bool AskPassword(const CliOptions &options, QString &password)
{
    const bool got = options.passwordStdin ? ReadPasswordFromStdin(password)
                                           : PromptForPassword(QStringLiteral("Wi-Fi password: "), password);
    if (!got) {
        std::fputs(options.passwordStdin ? "pico-wifi-setup-cli: no password on standard input\n"
                                         : "pico-wifi-setup-cli: no terminal to ask the password on; "
                                           "use --password-stdin\n",
                   stderr);
        return false;
    }
    return options.passwordStdin || !PromptWasInterrupted();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Utf8Console utf8Console;
    if (app.arguments().mid(1) == QStringList{QStringLiteral("--version")}) {
        std::printf("pico-wifi-setup-cli %s\n", PICO_VERSION);
        return CliSuccess;
    }
    CliOptions options;
    QString error;
    QString helpFor;
    switch (ParseCliArguments(app.arguments().mid(1), options, error, helpFor)) {
    case CliParse::Help:
        return Usage(CliUsage(helpFor), stdout, CliSuccess);
    case CliParse::BadUsage:
        std::fprintf(stderr, "pico-wifi-setup-cli: %s\n", error.toUtf8().constData());
        return Usage(CliUsage(options.command), stderr, CliBadUsage);
    case CliParse::Run:
        break;
    }

    // The install asks before it changes the board; with nobody at a terminal to answer, it would
    // only ever be a no.
    if (options.command == "install" && !options.yes && !IsTerminal(stdin)) {
        std::fputs("Not confirmed: add --yes to install without a question.\n", stderr);
        return CliBadUsage;
    }

    // Boards side by side cannot share one terminal's answer to the install's question.
    const bool several = RunsOnSeveralBoards(options);
    if (several && options.command == "install" && !options.yes) {
        std::fputs("Several boards: add --yes to install on each without a question.\n", stderr);
        return CliBadUsage;
    }

    RealClock clock;

    // --demo: the demo window's simulated boards, on the real clock, in place of the serial ports.
    std::unique_ptr<SerialDeviceProvider> provider;
    std::unique_ptr<PortNames> portNames;
    std::unique_ptr<PageFetch> pages;
    if (options.demo) {
        std::unique_ptr<SimulatedBoards> boards = DemoBoards::Make(clock);
        pages = std::make_unique<DemoPageFetch>(*boards);
        provider = std::move(boards);
        portNames = std::make_unique<DemoPortNames>();
    } else {
        provider = std::make_unique<QtSerialDeviceProvider>();
        portNames = CreatePlatformPortNames();
        pages = std::make_unique<SocketPageFetch>(clock);
    }
    // Ctrl-C means stop now: the exchange in hand is cut short and nothing more is sent.
    CliSession cli(clock, *provider, *portNames, *pages);
    // Boards side by side, each on a thread with a provider of its own; the demo's simulated boards
    // share one provider, so they are read one after another.
    ThreadSideBySide sideBySide([] { return std::make_shared<QtSerialDeviceProvider>(); });
    if (!options.demo)
        cli.tool.sideBySide = &sideBySide;
    // One bar cannot show several boards' progress.
    cli.reporter.SetProgressBarShown(options.command == "install" && !several && IsTerminal(stderr));
    cli.reporter.SetAnsweredAhead(options.yes);
    cli.reporter.SetQuestionAnswerer([] { return AskYesNo(QStringLiteral("[y/N] ")); });

    FleetOutput fleetOutput;
    if (several)
        cli.reporter.SetLineLock(&fleetOutput.Lock());
    const auto askPassword = [&options](QString &password) { return AskPassword(options, password); };

    int status = CliFailure;
    if (several && options.command == "detect")
        status = RunDetectOnEach(cli, fleetOutput, options);
    else if (several && options.command == "send")
        status = RunSendOnEach(cli, fleetOutput, options, askPassword);
    else if (several && options.command == "install")
        status = RunInstallOnEach(cli, fleetOutput, options);
    else if (options.command == "detect")
        status = RunDetect(cli, options);
    else if (options.command == "scan")
        status = RunScan(cli, options);
    else if (options.command == "send")
        status = RunSend(cli, options, askPassword);
    else if (options.command == "install")
        status = RunInstall(cli, options);
    StartStoppedProgramsAgain(cli.console);
    cli.console.port.Close();
    cli.reporter.EndBar();
    // Ctrl-C at the install's question ends it before anything starts, with no pumping to see it.
    if (cli.tool.stop.Requested() || PromptWasInterrupted()) {
        std::fputs("Stopped (Ctrl-C).\n", stderr);
        return CliStopped;
    }
    // A named cause (a group to join, a program to close) comes first: detecting again before it is
    // fixed finds the same.
    const QString next = !cli.reporter.Fix().isEmpty()
                             ? cli.reporter.Fix()
                             : NextCommand(cli.reporter.Next(), cli.boardPort, options.demo);
    if (!next.isEmpty())
        std::fprintf(stderr, "next: %s\n", next.toUtf8().constData());
    return status;
}
