/*
 * Turns the simulator's command line into a BoardSimArguments and prints the matching help, both
 * driven by the Options table. Parsing goes through the arguments once from left to right: each
 * name is looked up in the table, a value is taken if the row wants one, and the row's apply
 * function checks it and writes it into the result. Later options therefore act on what earlier
 * ones stored. Several apply functions store before they judge, so the result is fit for use only
 * when parsing returns Run. The help goes through the same rows in table order and fills in
 * defaults read from a fresh Knobs.
 */
#include "sim/board_sim_options.h"

#include <cstddef>
#include <map>

namespace {

using Knobs = SimulatedBoard::Knobs;

// One entry, in spite of the name: the text typed on the command line and the value it stands for.
// The tables are arrays of these.
template <typename Value> using NameTable = std::pair<const char *, Value>;

// The --preset help text lists these names by hand, so a preset added here has to be added there
// too.
const NameTable<SimulatedBoard::Preset> Presets[] = {
    {"new", SimulatedBoard::Preset::New},         {"files", SimulatedBoard::Preset::Files},
    {"running", SimulatedBoard::Preset::Running}, {"configured", SimulatedBoard::Preset::Configured},
    {"ansi", SimulatedBoard::Preset::Ansi},
};

const NameTable<XmodemReceiver::Mode> XmodemModes[] = {
    {"nak", XmodemReceiver::Mode::Checksum},
    {"crc", XmodemReceiver::Mode::Crc},
};

// Read in both directions: ParseName turns the typed style into the value, and NameOf turns the
// default back into text for the help.
const NameTable<Knobs::EchoWrap> EchoWraps[] = {
    {"space-backspace", Knobs::EchoWrap::SpaceBackspace},
    {"crlf", Knobs::EchoWrap::CrLf},
    {"cr", Knobs::EchoWrap::LoneCr},
};

// The array is taken by reference so that N is deduced and a table needs no end marker. The match
// is exact and case-sensitive: "crc" is found, "CRC" is not. When nothing matches, value keeps
// what it held.
template <typename Value, size_t N>
bool ParseName(const NameTable<Value> (&table)[N], const QString &name, Value &value)
{
    for (const auto &entry : table) {
        if (name == QLatin1String(entry.first)) {
            value = entry.second;
            return true;
        }
    }
    return false;
}

// The reverse of ParseName. A value without an entry gives an empty string, which would leave a
// gap in the help where the default belongs.
template <typename Value, size_t N> QString NameOf(const NameTable<Value> (&table)[N], Value value)
{
    for (const auto &entry : table) {
        if (entry.second == value)
            return QString::fromLatin1(entry.first);
    }
    return QString();
}

// In the option's own form: "HomeNet:garden-2024 PicoLab:lab-pass-77".
QString NetworksText(const std::map<QString, QString> &joinable)
{
    QStringList networks;
    // The map is walked in key order, so the networks come out sorted by SSID. One with an empty
    // password shows as "Name:", the same form --network reads.
    for (const auto &network : joinable)
        networks << network.first + ':' + network.second;
    return networks.join(' ');
}

// Accepts decimal whole numbers from 0 up. Count is written even when the result is false: "abc"
// leaves 0 in it and "-5" leaves -5, so a caller has to pass the false on.
bool ParseCount(const QString &value, qint64 &count)
{
    bool ok = false;
    count = value.toLongLong(&ok);
    return ok && count >= 0;
}

bool ParseRefusedBlock(BoardSimArguments &a, const QString &value)
{
    const QStringList parts = value.split(':');
    bool blockOk = false, timesOk = false;
    Knobs::RefusedBlock refused;
    // QStringList::value gives an empty string for a missing part, so "a.bas:2" does not read past
    // the list; its third number just fails to convert. "a.bas:2:3" gives file a.bas, block 2, 3
    // times.
    refused.file = parts.value(0);
    refused.block = parts.value(1).toInt(&blockOk);
    refused.times = parts.value(2).toInt(&timesOk);
    a.knobs.refusedBlocks.push_back(refused);
    // Exactly three parts are required, so a file name here cannot hold a colon. Blocks count from
    // 1, while 0 times is accepted.
    return parts.size() == 3 && blockOk && timesOk && refused.block >= 1 && refused.times >= 0;
}

// The first --network replaces the board's default networks; later ones add to it.
bool ParseNetwork(BoardSimArguments &a, const QString &value)
{
    // Split at the first colon, so a password may hold colons and an SSID may not: "Lab:a:b" is
    // the network Lab with the password "a:b".
    const qsizetype colon = value.indexOf(':');
    if (!a.networksGiven)
        a.knobs.joinable.clear();
    a.networksGiven = true;
    // The map holds one password per SSID, so naming a network again replaces its password.
    a.knobs.joinable[value.left(colon)] = value.mid(colon + 1);
    // Refuses both a missing colon (-1) and an empty SSID (0).
    return colon > 0;
}

// A name may hold colons; the size is after the last one.
bool ParseSizedFile(BoardSimArguments &a, const QString &value)
{
    const qsizetype colon = value.lastIndexOf(':');
    qint64 size = 0;
    // Without a name before the colon, ParseCount is not called and size stays 0. "a:b.txt:100"
    // splits into the name "a:b.txt" and the size 100.
    const bool ok = colon > 0 && ParseCount(value.mid(colon + 1), size);
    // Repeated names are all kept, in order; the last one wins when the files are put on the board
    // one after the other.
    a.sizedFiles.emplace_back(value.left(colon), size);
    return ok;
}

// A first line may hold colons; the slot number is before the first one.
bool ParseSlot(BoardSimArguments &a, const QString &value)
{
    const qsizetype colon = value.indexOf(':');
    bool ok = false;
    const int slot = value.left(colon).toInt(&ok);
    a.slotArgs.emplace_back(slot, value.mid(colon + 1));
    // The colon test is needed on its own: for a bare "2", left(-1) is the whole text and converts
    // well. The range matters because slot - 1 later indexes the board's flash slots.
    return ok && colon > 0 && slot >= 1 && slot <= 3;
}

bool ParseScreenWidth(BoardSimArguments &a, const QString &value)
{
    qint64 width = 0;
    // The upper limit of 1000 is why this option does not use ParseCount alone; it also means that
    // an accepted width fits the int below.
    const bool ok = ParseCount(value, width) && width <= 1000;
    a.knobs.screenWidth = int(width);
    return ok;
}

// Flag: no value; Value: the next argument, whatever it looks like; Help and Version end the reading.
enum class Form { Flag, Value, Help, Version };

// One option, for the parser and the help alike. Flag and Value rows must have an apply function,
// which gets an empty string for a flag. Help and Version rows have none, because the parser
// returns before it would call it.
struct OptionRow {
    const char *name;
    Form form;
    // Empty, not nullptr, for an option without a value, since HelpLines reads its first
    // character.
    const char *valueName; // as the help shows it: "--restart-ms N"
    // The help's lines, each after the first indented to the help's column; %1, %2 are the defaults.
    const char *help;
    // Must return one string for each marker in help, in the order %1, %2.
    QStringList (*defaults)(const Knobs &);                   // what fills %1, %2; nullptr: the help has none
    bool (*apply)(BoardSimArguments &, const QString &value); // false: the value is refused
    const char *heading = nullptr;                            // a line of the help before this option
};

QString Number(qint64 value)
{
    return QString::number(value);
}

// The order of the rows is the order of the help, and a heading covers the rows after it until the
// next heading. Flags that set a knob to true return the assignment itself, which both stores the
// value and reports it as accepted.
const OptionRow Options[] = {
    {"--link", Form::Value, "PATH",
     "the symlink to keep pointing at the board's pty (an existing file\n"
     "that is not a symlink is refused)",
     nullptr,
     [](auto &a, auto &v) {
         // Any text is accepted here; an empty path is refused at the end of the parse, as if
         // --link were missing.
         a.link = v;
         return true;
     }},
    {"--state", Form::Value, "FILE",
     "the board's state as JSON, written after every change; loaded first\n"
     "when it exists (a malformed file is refused and left as it is)",
     nullptr,
     [](auto &a, auto &v) {
         // Only the path is noted. An empty one acts like no --state, since both loading and
         // saving skip an empty path.
         a.stateFile = v;
         return true;
     }},
    {"--preset", Form::Value, "NAME",
     "new         only the firmware's bootcount, no Wi-Fi settings\n"
     "files       bootcount and a few files\n"
     "running     a program running; only Ctrl-C stops it\n"
     "configured  like new, with Wi-Fi settings for HomeNet stored\n"
     "ansi        like new, with ANSI and window-title sequences before\n"
     "            every prompt",
     nullptr, [](auto &a, auto &v) { return ParseName(Presets, v, a.preset); }},
    {"--xmodem", Form::Value, "nak|crc",
     "how XMODEM RECEIVE asks for the first block: nak (checksums, as the\n"
     "firmware) or crc (only for tests of a sender's CRC side); default %1",
     [](auto &d) { return QStringList{NameOf(XmodemModes, d.xmodemMode)}; },
     [](auto &a, auto &v) { return ParseName(XmodemModes, v, a.knobs.xmodemMode); }, "knobs:"},
    {"--refuse-block", Form::Value, "NAME:BLOCK:TIMES",
     "NAK block BLOCK (1 = first) of file NAME TIMES times over all its\n"
     "transfers (repeatable; an empty NAME is program memory)",
     nullptr, ParseRefusedBlock},
    {"--restart-ms", Form::Value, "N", "the USB port is away this long after a restart (default %1)",
     [](auto &d) { return QStringList{Number(d.restartMs)}; },
     [](auto &a, auto &v) { return ParseCount(v, a.knobs.restartMs); }},
    {"--banner-ms", Form::Value, "N",
     "the boot's banner comes N ms after the port (a real board: about 1500,\n"
     "so a terminal that opens the port at once reads the boot; default %1)",
     [](auto &d) { return QStringList{Number(d.bannerAfterMs)}; },
     [](auto &a, auto &v) { return ParseCount(v, a.knobs.bannerAfterMs); }},
    {"--refuse-wifi", Form::Flag, "", "OPTION WIFI answers with an error and stores nothing", nullptr,
     [](auto &a, auto &) { return a.knobs.refusesOptionWifi = true; }},
    {"--keep-old-wifi", Form::Flag, "", "OPTION WIFI restarts the board but the earlier settings stay",
     nullptr, [](auto &a, auto &) { return a.knobs.keepsOldWifi = true; }},
    {"--scan-fails", Form::Flag, "",
     "WEB SCAN answers \"Failed to start scan: -4\", as a board whose Wi-Fi\n"
     "chip does not answer",
     nullptr, [](auto &a, auto &) { return a.knobs.scanFails = true; }},
    {"--screen-width", Form::Value, "N",
     "the console's width: its echo writes \" \\b\" after each full row\n"
     "(default %1; 0: never)",
     [](auto &d) { return QStringList{Number(d.screenWidth)}; }, ParseScreenWidth},
    {"--echo-wrap", Form::Value, "STYLE",
     "how the echo ends a full row: space-backspace (\" \\b\", the firmware's),\n"
     "crlf or cr (other boards' line editors); default %1",
     [](auto &d) { return QStringList{NameOf(EchoWraps, d.echoWrap)}; },
     [](auto &a, auto &v) { return ParseName(EchoWraps, v, a.knobs.echoWrap); }},
    {"--files-line-ms", Form::Value, "N",
     "each line of the FILES listing comes N ms after the one before\n"
     "(default %1)",
     [](auto &d) { return QStringList{Number(d.filesLineDelayMs)}; },
     [](auto &a, auto &v) { return ParseCount(v, a.knobs.filesLineDelayMs); }},
    {"--network", Form::Value, "SSID:PASSWORD",
     "a network in reach (repeatable; an empty PASSWORD is an open network).\n"
     "Without it: %1\n"
     "At each start with Wi-Fi settings the board prints \"<name> connecting\n"
     "to WiFi...\", reads nothing until the join ends, then prints\n"
     "\"Connected <address>\" or \"failed to connect.\" and the prompt",
     [](auto &d) { return QStringList{NetworksText(d.joinable)}; }, ParseNetwork},
    {"--join-connects-ms", Form::Value, "N",
     "the right password: connected N ms after \"connecting\" (default %1;\n"
     "%2 ms less with a static address)",
     [](auto &d) {
         // The second number has no option of its own; it is shown because a stored static address
         // shortens the join by that much.
         return QStringList{Number(d.joinConnectsMs), Number(d.dhcpMs)};
     },
     [](auto &a, auto &v) { return ParseCount(v, a.knobs.joinConnectsMs); }},
    {"--join-refused-ms", Form::Value, "N",
     "a wrong password: \"failed to connect.\" after N ms (default %1)",
     [](auto &d) { return QStringList{Number(d.joinRefusedMs)}; },
     [](auto &a, auto &v) { return ParseCount(v, a.knobs.joinRefusedMs); }},
    {"--connect-timeout-ms", Form::Value, "N",
     "an SSID not in reach, or no DHCP answer: \"failed to connect.\" after\n"
     "N ms (default %1, the firmware's time-out)",
     [](auto &d) { return QStringList{Number(d.connectTimeoutMs)}; },
     [](auto &a, auto &v) { return ParseCount(v, a.knobs.connectTimeoutMs); }},
    {"--no-dhcp", Form::Flag, "",
     "the network has no DHCP server: joined without an address\n"
     "(MM.INFO(TCPIP STATUS) 2), unless a static address is stored",
     nullptr,
     [](auto &a, auto &) {
         // The stored value is false, so the assignment cannot double as the result as it does in
         // the other flags.
         a.knobs.dhcpAnswers = false;
         return true;
     }},
    {"--run-buffer", Form::Value, "N",
     "RUN \"file\" loads at most N bytes of program text, its first line\n"
     "'#A:/name included (default %1, the Pico W firmware's buffer)",
     [](auto &d) { return QStringList{Number(d.runBufferBytes)}; },
     [](auto &a, auto &v) { return ParseCount(v, a.knobs.runBufferBytes); }},
    {"--file", Form::Value, "NAME:SIZE",
     "a file of SIZE bytes on A: (repeatable; added to the preset's files;\n"
     "the same name again replaces it)",
     nullptr, ParseSizedFile},
    {"--slot", Form::Value, "N:FIRSTLINE",
     "flash slot N (1 to 3) in use, holding a program whose first line is\n"
     "FIRSTLINE (FLASH LIST shows \" Slot N in use: \"FIRSTLINE\"\")",
     nullptr, ParseSlot},
    {"--program", Form::Value, "TEXT",
     "a typed program in program memory (lines separated by \\n in TEXT):\n"
     "MEMORY counts its lines, MM.INFO$(CURRENT) answers NONE",
     nullptr,
     [](auto &a, auto &v) {
         // Kept as typed, with each \n still two characters; they become line ends when the
         // program is put on the board. Being an optional, an empty TEXT still counts as given.
         a.typedProgram = v;
         return true;
     }},
    {"--program-file", Form::Value, "NAME",
     "the program in memory loaded from the file NAME on A:, as RUN \"NAME\"\n"
     "leaves it (MM.INFO$(CURRENT) answers A:/NAME); NAME must be on the board",
     nullptr,
     [](auto &a, auto &v) {
         // Whether the file exists is known only once the board is built. The --file files are
         // added before it is loaded, so NAME may be one of them.
         a.programFile = v;
         return true;
     }},
    {"--no-ip-info", Form::Flag, "",
     "older firmware: PRINT MM.INFO(IP ADDRESS), (TCPIP STATUS) and\n"
     "(WIFI STATUS) are errors",
     nullptr, [](auto &a, auto &) { return a.knobs.noIpAddressInfo = true; }},
    {"--no-status-info", Form::Flag, "",
     "firmware with MM.INFO(IP ADDRESS) but without (TCPIP STATUS) and\n"
     "(WIFI STATUS)",
     nullptr, [](auto &a, auto &) { return a.knobs.noLinkStatusInfo = true; }},
    {"--serve-page", Form::Flag, "",
     "a web server on a free port of 127.0.0.1 answers as the board's\n"
     "would (the timer's index.html once it runs); the board joins\n"
     "as 127.0.0.1 and OPTION LIST shows that port as its TCP server port",
     nullptr,
     [](auto &a, auto &) {
         // Shares one field with --refuse-page, so the later of the two options counts.
         a.webPage = BoardSimArguments::WebPage::Serve;
         return true;
     }},
    {"--refuse-page", Form::Flag, "",
     "like --serve-page, but nothing listens on the port: every\n"
     "connection to it is refused",
     nullptr,
     [](auto &a, auto &) {
         a.webPage = BoardSimArguments::WebPage::Refuse;
         return true;
     }},
    {"--version", Form::Version, "", "the version, alone", nullptr, nullptr},
    {"--help", Form::Help, "", "this text", nullptr, nullptr},
};

// Compares the whole argument, so "--link=PATH" and shortened names are not found. The pointer
// leads into the static table and stays valid.
const OptionRow *FindOption(const QString &name)
{
    for (const OptionRow &row : Options)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// An option's lines of the help: "  --name VALUE" in a column of its own, its text beside it, or on
// the lines below when the name is too wide for the column.
constexpr int HelpColumn = 23;

QString HelpLines(const OptionRow &row, const Knobs &defaults)
{
    QString text = QString::fromUtf8(row.help);
    if (row.defaults) {
        // Each arg() call replaces the lowest-numbered marker left, so the first value goes to %1
        // and the next to %2.
        for (const QString &value : row.defaults(defaults))
            text = text.arg(value);
    }
    const QString indent(HelpColumn, ' ');
    QString head = QStringLiteral("  ") + row.name;
    if (*row.valueName)
        head += ' ' + QString::fromLatin1(row.valueName);
    // Strictly less, so at least one space parts name and text. "  --join-connects-ms N" is 22
    // characters and keeps its text beside it; "  --connect-timeout-ms N" is 24 and sends its text
    // to the next line.
    head = head.size() < HelpColumn ? head.leftJustified(HelpColumn) : head + '\n' + indent;
    // Breaks are indented after the defaults are filled in. The help texts end without a line
    // break, so the one added here closes the option.
    return head + text.replace('\n', '\n' + indent) + '\n';
}

} // namespace

BoardSimParse ParseBoardSimArguments(const QStringList &arguments, BoardSimArguments &args)
{
    // Has to come before the loop, which treats --version among other arguments as bad usage.
    if (arguments == QStringList{"--version"})
        return BoardSimParse::Version;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const OptionRow *option = FindOption(arguments.at(i));
        if (!option || option->form == Form::Version)
            return BoardSimParse::BadUsage;
        // Errors before --help still win: an unknown option followed by --help is bad usage, while
        // the other way round gives the help.
        if (option->form == Form::Help)
            return BoardSimParse::Help;
        QString value;
        if (option->form == Form::Value) {
            if (i + 1 >= arguments.size())
                return BoardSimParse::BadUsage;
            // Stepping i here keeps the value from being read as an option: "--link --help" sets
            // the link to "--help".
            value = arguments.at(++i);
        }
        // Only Flag and Value rows get this far, so apply is never nullptr here.
        if (!option->apply(args, value))
            return BoardSimParse::BadUsage;
    }
    return args.link.isEmpty() ? BoardSimParse::BadUsage : BoardSimParse::Run;
}

QString BoardSimHelp()
{
    // A fresh Knobs, so the help shows the built-in defaults even when options before --help have
    // changed some.
    const Knobs defaults;
    QString text = "usage: pico-board-sim --link PATH [--preset NAME] [--state FILE] [knobs]\n"
                   "\n"
                   "A simulated Pico W with MMBasic on a pseudo-terminal; PATH becomes a symlink to it.\n"
                   "\n";
    for (const OptionRow &row : Options) {
        if (row.heading)
            text += QString::fromLatin1(row.heading) + '\n';
        text += HelpLines(row, defaults);
    }
    return text;
}
