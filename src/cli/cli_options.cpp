#include "cli_options.h"

#include <optional>

namespace {

const QStringList Commands = {"detect", "scan", "send", "install"};

bool TakesValue(const QString &option)
{
    static const QStringList valued = {"--port", "--ssid",    "--server-name", "--ip",
                                       "--mask", "--gateway", "--country"};
    return valued.contains(option);
}

// Which options each command accepts.
bool Accepts(const QString &command, const QString &option)
{
    if (option == "--port")
        return true;
    if (command == "send")
        return QStringList{"--ssid",    "--server-name", "--ip",           "--mask",
                           "--gateway", "--country",     "--no-tcp-ports", "--password-stdin"}
            .contains(option);
    if (command == "install")
        return option == "--yes";
    return false;
}

QString CheckCombination(const CliOptions &o)
{
    if (o.command != "detect" && o.ports.size() != 1)
        return QStringLiteral("%1 needs exactly one --port NAME").arg(o.command);
    if (o.command == "send" && o.ssid.isEmpty())
        return QStringLiteral("send needs --ssid SSID");
    return QString();
}

} // namespace

CliParse ParseCliArguments(const QStringList &arguments, CliOptions &o, QString &error, QString &helpFor)
{
    int i = 0;
    if (i < arguments.size() && arguments.at(i) == "--demo") {
        o.demo = true;
        ++i;
    }
    if (i >= arguments.size() || arguments.at(i) == "--help" || arguments.at(i) == "-h")
        return i >= arguments.size() ? (error = "no command given", CliParse::BadUsage) : CliParse::Help;
    o.command = arguments.at(i++);
    if (!Commands.contains(o.command)) {
        error = QStringLiteral("unknown command: %1").arg(o.command);
        return CliParse::BadUsage;
    }
    for (; i < arguments.size(); ++i) {
        QString option = arguments.at(i);
        // --port=NAME is the same as --port NAME.
        std::optional<QString> joined;
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        if (option.startsWith(QLatin1String("--")) && equals > 2) {
            joined = option.mid(equals + 1);
            option.truncate(equals);
        }
        if (option == "--help" || option == "-h") {
            helpFor = o.command;
            return CliParse::Help;
        }
        if (option == "--demo") {
            error = QStringLiteral("--demo goes before the command: pico-wifi-setup-cli --demo %1 ...")
                        .arg(o.command);
            return CliParse::BadUsage;
        }
        if (!Accepts(o.command, option)) {
            error = QStringLiteral("%1 does not take %2").arg(o.command, option);
            return CliParse::BadUsage;
        }
        QString value;
        if (joined && !TakesValue(option)) {
            error = QStringLiteral("%1 takes no value").arg(option);
            return CliParse::BadUsage;
        }
        if (joined) {
            value = *joined;
        } else if (TakesValue(option)) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(option);
                return CliParse::BadUsage;
            }
            value = arguments.at(++i);
        }
        if (option == "--port")
            o.ports.append(value);
        else if (option == "--ssid")
            o.ssid = value;
        else if (option == "--server-name")
            o.serverName = value;
        else if (option == "--ip")
            o.ipAddress = value;
        else if (option == "--mask")
            o.mask = value, o.maskGiven = true;
        else if (option == "--gateway")
            o.gateway = value;
        else if (option == "--country")
            o.country = value.toUpper();
        else if (option == "--no-tcp-ports")
            o.noTcpPorts = true;
        else if (option == "--password-stdin")
            o.passwordStdin = true;
        else if (option == "--yes")
            o.yes = true;
    }
    error = CheckCombination(o);
    return error.isEmpty() ? CliParse::Run : CliParse::BadUsage;
}

QString CliUsage(const QString &command)
{
    if (command == "detect")
        return "usage: pico-wifi-setup-cli [--demo] detect [--port NAME]...\n"
               "  Lists the serial ports (or takes the ports given, in order), looks for a Pico on each,\n"
               "  chooses one, reads its stored Wi-Fi settings and scans for networks.\n";
    if (command == "scan")
        return "usage: pico-wifi-setup-cli [--demo] scan --port NAME\n"
               "  Asks the Pico to scan for Wi-Fi networks and lists them, strongest first.\n";
    if (command == "send")
        return "usage: pico-wifi-setup-cli [--demo] send --port NAME --ssid SSID [--server-name NAME]\n"
               "           [--ip ADDRESS --mask MASK --gateway ADDRESS] [--country CC]\n"
               "           [--no-tcp-ports] [--password-stdin]\n"
               "  Sends the Wi-Fi settings with OPTION WIFI (and OPTION TCP SERVER PORT 80, 20000 unless\n"
               "  --no-tcp-ports), then confirms them with OPTION LIST. The password is asked for without\n"
               "  echo, or read from the first line of standard input with --password-stdin; it is never\n"
               "  taken from the command line.\n";
    if (command == "install")
        return "usage: pico-wifi-setup-cli [--demo] install --port NAME [--yes]\n"
               "  Identifies the Pico on the port, then installs the timer program in six steps.\n"
               "  Asks for confirmation unless --yes. A Pico whose files could not be read is\n"
               "  installed only when you answer the question yourself, never with --yes.\n";
    return "usage: pico-wifi-setup-cli [--demo] COMMAND [OPTIONS]\n"
           "       pico-wifi-setup-cli --version\n"
           "Commands: detect, scan, send, install. COMMAND --help tells more.\n"
           "  --demo   use simulated boards instead of serial ports: SIM1 new, SIM2 with files,\n"
           "           SIM3 running a program, SIM4 new with Wi-Fi set up (to try install on)\n"
           "  --demo goes before the command; options take their value as --port NAME or --port=NAME.\n"
           "Exit status: 0 on success, 1 when the operation did not succeed, 2 for bad usage,\n"
           "130 when stopped by Ctrl-C.\n";
}
