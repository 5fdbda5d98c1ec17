/*
 * Turns the command line into a CliOptions and picks the usage text to print. Two tables drive it:
 * one names the commands, the other tells which commands accept or need each option and how its
 * value is stored. ParseCliArguments reads from left to right, an optional --demo, the command,
 * then its options, and stops at the first error or help request. What a command cannot do without
 * is checked only after the last argument, so options may come in any order. Values are kept as
 * text; a malformed address is not noticed here.
 */
#include "cli_options.h"

#include <QHash>
#include <optional>

namespace {

struct CommandRow {
    const char *name;
    const char *usage; // printed for `COMMAND --help` and after a usage error in COMMAND
};

// A row here makes the name a valid command and lists it in the general usage, in this order.
// Running it takes a branch in main as well: without one the status stays CliFailure.
const CommandRow Commands[] = {
    {"detect", "usage: pico-wifi-setup-cli [--demo] detect [--port NAME]... | --all\n"
               "  Lists the serial ports (or takes the ports given, in order), looks for a Pico on each,\n"
               "  chooses one, reads its stored Wi-Fi settings and scans for networks. Exit status 1\n"
               "  when no Pico answered, or when its scan failed or found no network.\n"
               "  --all   reads every listed free port at once and ends with a table of the Picos found:\n"
               "          port, kind, the network stored and the address (no scan, no choice).\n"},
    {"scan", "usage: pico-wifi-setup-cli [--demo] scan --port NAME\n"
             "  Asks the Pico to scan for Wi-Fi networks and lists them, strongest first. Exit\n"
             "  status 1 when the scan failed or found no network.\n"},
    {"send",
     "usage: pico-wifi-setup-cli [--demo] send (--port NAME... | --all) --ssid SSID [--server-name NAME]\n"
     "           [--ip ADDRESS --mask MASK --gateway ADDRESS] [--country CC]\n"
     "           [--no-tcp-ports] [--password-stdin]\n"
     "  Sends the Wi-Fi settings with OPTION WIFI (and OPTION TCP SERVER PORT 80, 20000 unless\n"
     "  --no-tcp-ports), then confirms them with OPTION LIST. The password is asked for without\n"
     "  echo, or read from the first line of standard input with --password-stdin; it is never\n"
     "  taken from the command line. Exit status 2 for settings that break a rule (nothing\n"
     "  is sent), 1 when they were not stored, or stored but the Pico did not join.\n"
     "  Several --port, or --all (every listed free port where a Pico answers): the same settings\n"
     "  to each board at once, the password asked once; each line starts with its port, a table\n"
     "  ends the run, and the status is 0 only when every board succeeded (130 after Ctrl-C).\n"},
    {"install", "usage: pico-wifi-setup-cli [--demo] install (--port NAME... | --all) [--yes]\n"
                "  Identifies the Pico on the port, then installs the timer program in six steps.\n"
                "  Asks for confirmation unless --yes. A Pico whose files could not be read is\n"
                "  installed only when you answer the question yourself, never with --yes.\n"
                "  Several --port, or --all (every listed free port), with --yes: installs on every\n"
                "  board the install may go to at once and leaves the others, each with its reason;\n"
                "  each line starts with its port, a table ends the run, and the status is 0 only when\n"
                "  every board succeeded (130 after Ctrl-C).\n"},
};

// --demo chooses the boards every command works on, so it is read before the command name and
// nowhere else.
const char *const DemoOption = "--demo";
const char *const DemoHelp =
    "  --demo   use simulated boards instead of serial ports: SIM1 new, SIM2 with files,\n"
    "           SIM3 running a program, SIM4 new with Wi-Fi set up (to try install on)\n";

// Many: a value each time, and the option may be given more than once.
enum class Value { None, One, Many };

struct OptionRow {
    const char *name;
    Value takes;
    const char *valueName; // as usage errors show it: "--port NAME"
    QStringList commands;  // the commands that accept it; empty: every command
    QStringList neededBy;  // the commands that refuse to run without it
    // A plain function pointer, so the lambdas in the table can capture nothing: all they work on
    // is the options and the value passed in.
    void (*store)(CliOptions &, const QString &value);
};

// The password has no option on purpose: an argument shows in the process list and the shell
// history.
const OptionRow Options[] = {
    {"--port", Value::Many, "NAME", {}, {"scan", "send", "install"}, [](auto &o, auto &v) { o.ports << v; }},
    {"--ssid", Value::One, "SSID", {"send"}, {"send"}, [](auto &o, auto &v) { o.ssid = v; }},
    {"--server-name", Value::One, "NAME", {"send"}, {}, [](auto &o, auto &v) { o.serverName = v; }},
    {"--ip", Value::One, "ADDRESS", {"send"}, {}, [](auto &o, auto &v) { o.ipAddress = v; }},
    {"--mask", Value::One, "MASK", {"send"}, {}, [](auto &o, auto &v) { o.mask = v, o.maskGiven = true; }},
    {"--gateway", Value::One, "ADDRESS", {"send"}, {}, [](auto &o, auto &v) { o.gateway = v; }},
    {"--country", Value::One, "CC", {"send"}, {}, [](auto &o, auto &v) { o.country = v.toUpper(); }},
    {"--no-tcp-ports", Value::None, "", {"send"}, {}, [](auto &o, auto &) { o.noTcpPorts = true; }},
    {"--password-stdin", Value::None, "", {"send"}, {}, [](auto &o, auto &) { o.passwordStdin = true; }},
    {"--all", Value::None, "", {"detect", "send", "install"}, {}, [](auto &o, auto &) { o.all = true; }},
    {"--yes", Value::None, "", {"install"}, {}, [](auto &o, auto &) { o.yes = true; }},
};

bool IsHelp(const QString &argument)
{
    return argument == "--help" || argument == "-h";
}

const CommandRow *FindCommand(const QString &name)
{
    for (const CommandRow &row : Commands)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// Matches the whole name, case included, and gives null for an unknown one. The pointer leads into
// the table itself, and its address serves as the key under which the parser counts the option.
const OptionRow *FindOption(const QString &name)
{
    for (const OptionRow &row : Options)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// What the command line gave for each option, to check the options a command needs once all are read.
struct Given {
    int times = 0;
    // The value given last; empty for an option that takes none.
    QString last;
};

// The commands that run on several boards side by side, given --port more than once or --all.
bool TakesSeveralBoards(const QString &command)
{
    // detect is left out: it may be given several ports too, but it tries them in order and needs
    // none.
    return command == "send" || command == "install";
}

// An option given more than once must then be given exactly once (or, for a command that takes
// several boards, at least once, or not at all with --all); any other needs a value that is not empty.
QString CheckNeeded(const QString &command, const QHash<const OptionRow *, Given> &given)
{
    // Both names must match rows of the table. FindOption gives null for a name it lacks, null is
    // never a key here, and the test below would then pass unnoticed.
    const bool all = given.contains(FindOption("--all"));
    const bool port = given.contains(FindOption("--port"));
    if (all && port)
        return QStringLiteral("--all and --port do not go together");
    // By reference, since the address of the row is the key; a copy would find nothing in the
    // hash.
    for (const OptionRow &row : Options) {
        if (!row.neededBy.contains(command))
            continue;
        // An option that was not given yields a default Given: zero times, empty value.
        const Given g = given.value(&row);
        if (row.takes == Value::Many && TakesSeveralBoards(command)) {
            if (g.times == 0 && !all)
                return QStringLiteral("%1 needs %2 %3 (or --all)").arg(command, row.name, row.valueName);
            continue;
        }
        // This is the case of scan: with two --port it is refused, as it is with none.
        if (row.takes == Value::Many && g.times != 1)
            return QStringLiteral("%1 needs exactly one %2 %3").arg(command, row.name, row.valueName);
        // Goes by the value and not the count, so `--ssid=` is refused like a missing --ssid. An
        // option that takes no value could not be listed in neededBy: its last value is empty even
        // when it was given.
        if (row.takes != Value::Many && g.last.isEmpty())
            return QStringLiteral("%1 needs %2 %3").arg(command, row.name, row.valueName);
    }
    return QString();
}

} // namespace

CliParse ParseCliArguments(const QStringList &arguments, CliOptions &o, QString &error, QString &helpFor)
{
    int i = 0;
    if (i < arguments.size() && arguments.at(i) == DemoOption) {
        o.demo = true;
        ++i;
    }
    if (i >= arguments.size()) {
        error = "no command given";
        return CliParse::BadUsage;
    }
    if (IsHelp(arguments.at(i)))
        return CliParse::Help;
    // Stored before it is looked up, because main passes it to CliUsage after a usage error; an
    // unknown name gets the general text there.
    o.command = arguments.at(i++);
    if (!FindCommand(o.command)) {
        error = QStringLiteral("unknown command: %1").arg(o.command);
        return CliParse::BadUsage;
    }
    QHash<const OptionRow *, Given> given;
    for (; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        // --port=NAME is the same as --port NAME.
        std::optional<QString> joined;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // Split at the first equals sign only: `--ssid=a=b` has it at index 6, which gives the
        // name --ssid and the value a=b. An index of 2 would leave no name after the dashes, so
        // `--=x` stays whole and is refused as an unknown option.
        if (name.startsWith(QLatin1String("--")) && equals > 2) {
            joined = name.mid(equals + 1);
            name.truncate(equals);
        }
        if (IsHelp(name)) {
            helpFor = o.command;
            return CliParse::Help;
        }
        if (name == DemoOption) {
            error = QStringLiteral("--demo goes before the command: pico-wifi-setup-cli --demo %1 ...")
                        .arg(o.command);
            return CliParse::BadUsage;
        }
        // An unknown option and one that belongs to another command get the same message.
        const OptionRow *option = FindOption(name);
        if (!option || !(option->commands.isEmpty() || option->commands.contains(o.command))) {
            error = QStringLiteral("%1 does not take %2").arg(o.command, name);
            return CliParse::BadUsage;
        }
        QString value;
        // Tests whether an equals sign was there, not whether text followed it, so `--yes=` is
        // refused as well.
        if (option->takes == Value::None && joined) {
            error = QStringLiteral("%1 takes no value").arg(name);
            return CliParse::BadUsage;
        }
        if (joined) {
            value = *joined;
        } else if (option->takes != Value::None) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(name);
                return CliParse::BadUsage;
            }
            // The next argument is taken whatever it looks like: in `send --ssid --all` the
            // network name becomes --all, and that option does not count as given.
            value = arguments.at(++i);
        }
        // An option that takes one value overwrites an earlier one, so the last wins; --port
        // appends, which keeps the ports in the order given.
        option->store(o, value);
        Given &g = given[option];
        ++g.times;
        g.last = value;
    }
    error = CheckNeeded(o.command, given);
    return error.isEmpty() ? CliParse::Run : CliParse::BadUsage;
}

QString CliUsage(const QString &command)
{
    // An empty name, as left by --help before any command, matches no row and falls through to the
    // general text.
    if (const CommandRow *row = FindCommand(command))
        return row->usage;
    QStringList names;
    for (const CommandRow &row : Commands)
        names.append(row.name);
    return QStringLiteral("usage: pico-wifi-setup-cli [--demo] COMMAND [OPTIONS]\n"
                          "       pico-wifi-setup-cli --version\n"
                          "Commands: %1. COMMAND --help tells more.\n")
               .arg(names.join(", ")) +
           DemoHelp +
           "  --demo goes before the command; options take their value as --port NAME or --port=NAME.\n"
           "Exit status: 0 on success, 1 when the operation did not succeed, 2 for bad usage,\n"
           "130 when stopped by Ctrl-C.\n";
}
