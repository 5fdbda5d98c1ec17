/*
 * Checks how command-line arguments become a CliOptions, by calling ParseCliArguments and
 * comparing the returned CliParse, the filled options and the error text. Most cases are argument
 * lists in data tables, while a few tests spell out one call and its exact result. The last test
 * goes a step further: it puts the same text through the window and through the parsed options,
 * then holds both resulting forms to one set of expected values. Tests share no state, since each
 * run starts with its own options and strings.
 */
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "support/tool_fixture.h"
#include "wifi/settings_problem_text.h"
#include "wifi/settings_validation.h"
#include "window_logic/window_form.h"

#include <QtTest>

class CliOptionsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data, and runs it once for each row
    // added there. Renaming one without the other breaks the pair, and QFETCH then finds no
    // columns.
    void parse_data();
    void parse();
    void sendOptionsAreTaken();
    void joinedValues_data();
    void joinedValues();
    void demoAfterTheCommandIsExplained();
    void sendFormAsTheWindowBuildsIt_data();
    void sendFormAsTheWindowBuildsIt();
};

void CliOptionsTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("result");
    // The table holds the outcomes as int, so the enum needs no meta-type registration to be a
    // column; parse() casts the real result the same way.
    const int run = int(CliParse::Run), help = int(CliParse::Help), bad = int(CliParse::BadUsage);
    QTest::newRow("no command") << QStringList{} << bad;
    QTest::newRow("general help") << QStringList{"--help"} << help;
    QTest::newRow("command help") << QStringList{"send", "--help"} << help;
    QTest::newRow("unknown command") << QStringList{"flash"} << bad;
    // Unlike scan, send and install, detect may run with no port named.
    QTest::newRow("detect over the listing") << QStringList{"detect"} << run;
    QTest::newRow("detect over given ports") << QStringList{"detect", "--port", "A", "--port", "B"} << run;
    QTest::newRow("demo before the command") << QStringList{"--demo", "scan", "--port", "SIM1"} << run;
    QTest::newRow("scan without a port") << QStringList{"scan"} << bad;
    QTest::newRow("scan with two ports") << QStringList{"scan", "--port", "A", "--port", "B"} << bad;
    QTest::newRow("option without its value") << QStringList{"scan", "--port"} << bad;
    QTest::newRow("send without an ssid") << QStringList{"send", "--port", "A"} << bad;
    // The password must never be an argument: it would show in the process list and shell history.
    QTest::newRow("no password option")
        << QStringList{"send", "--port", "A", "--ssid", "N", "--password", "x"} << bad;
    QTest::newRow("install takes --yes") << QStringList{"install", "--port", "A", "--yes"} << run;
    QTest::newRow("scan does not take --yes") << QStringList{"scan", "--port", "A", "--yes"} << bad;
    QTest::newRow("install on several named boards")
        << QStringList{"install", "--port", "A", "--port", "B", "--yes"} << run;
    QTest::newRow("send to every listed port") << QStringList{"send", "--all", "--ssid", "N"} << run;
    QTest::newRow("detect over every listed port") << QStringList{"detect", "--all"} << run;
    // The two ways of choosing boards exclude each other, so neither silently wins.
    QTest::newRow("--all beside --port, which it would overrule")
        << QStringList{"install", "--all", "--port", "A", "--yes"} << bad;
    // Consent through --yes does not stand in for a choice of board.
    QTest::newRow("install with neither --port nor --all") << QStringList{"install", "--yes"} << bad;
    QTest::newRow("scan takes one board only") << QStringList{"scan", "--all"} << bad;
}

void CliOptionsTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, result);
    CliOptions options;
    QString error, helpFor;
    QCOMPARE(int(ParseCliArguments(arguments, options, error, helpFor)), result);
    // An error text must come with BadUsage and with nothing else: "scan --port" has to explain
    // itself, while "--help" and a good command must leave the string empty.
    QCOMPARE(error.isEmpty(), result != int(CliParse::BadUsage));
}

void CliOptionsTest::sendOptionsAreTaken()
{
    CliOptions o;
    QString error, helpFor;
    // --demo leads the list because it is accepted only ahead of the command; the other options
    // follow send.
    const QStringList args{
        "--demo",        "send",        "--port",    "COM3",         "--ssid",         "My Net",
        "--server-name", "pico",        "--ip",      "192.168.1.10", "--mask",         "255.255.255.0",
        "--gateway",     "192.168.1.1", "--country", "gb",           "--no-tcp-ports", "--password-stdin"};
    QCOMPARE(ParseCliArguments(args, o, error, helpFor), CliParse::Run);
    QVERIFY(o.demo);
    QCOMPARE(o.ports, QStringList{"COM3"});
    QCOMPARE(o.ssid, QString("My Net"));
    QCOMPARE(o.serverName, QString("pico"));
    QCOMPARE(o.ipAddress, QString("192.168.1.10"));
    QVERIFY(o.maskGiven);
    QCOMPARE(o.gateway, QString("192.168.1.1"));
    // Typed as "gb" above: the parser turns the country code into upper case.
    QCOMPARE(o.country, QString("GB"));
    QVERIFY(o.noTcpPorts);
    QVERIFY(o.passwordStdin);
}

// --opt=value, as most command-line tools take it.
void CliOptionsTest::joinedValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("ssid");
    QTest::newRow("--port=NAME, once refused as an unknown option")
        << QStringList{"scan", "--port=SIM1"} << QStringList{"SIM1"} << QString();
    // The split is at the first '=' only, so "--ssid=a=b" gives the name --ssid and the value
    // "a=b".
    QTest::newRow("a value holding '=' is kept whole after the first")
        << QStringList{"send", "--port=/dev/ttyACM0", "--ssid=a=b"} << QStringList{"/dev/ttyACM0"}
        << QString("a=b");
    // If the empty value counted as missing, --no-tcp-ports would be swallowed as the SSID and its
    // flag would stay unset.
    QTest::newRow("an empty joined value is a value, not the next argument")
        << QStringList{"send", "--port", "A", "--ssid=", "--no-tcp-ports"} << QStringList{"A"} << QString();
}

void CliOptionsTest::joinedValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, ports);
    QFETCH(QString, ssid);
    CliOptions o;
    QString error, helpFor;
    const CliParse result = ParseCliArguments(arguments, o, error, helpFor);
    // Compared before the result, because the options are expected to be filled even in the row
    // that ends in BadUsage.
    QCOMPARE(o.ports, ports);
    QCOMPARE(o.ssid, ssid);
    // send needs an SSID: an empty one is refused for that reason, not as a bad option.
    if (arguments.first() == "send" && ssid.isEmpty()) {
        QCOMPARE(result, CliParse::BadUsage);
        QCOMPARE(error, QString("send needs --ssid SSID"));
        // Set only if parsing went on past "--ssid=", so the missing SSID is reported after the
        // later arguments were read.
        QVERIFY(o.noTcpPorts);
    } else {
        QCOMPARE(result, CliParse::Run);
    }
    // A flag refuses a joined value instead of ignoring it, as "--yes=no" would otherwise count as
    // consent. The strings and options are reused from the call above, so the new error must
    // replace the old one.
    QCOMPARE(ParseCliArguments({"install", "--port", "A", "--yes=no"}, o, error, helpFor),
             CliParse::BadUsage);
    QCOMPARE(error, QString("--yes takes no value"));
}

void CliOptionsTest::demoAfterTheCommandIsExplained()
{
    CliOptions o;
    QString error, helpFor;
    QCOMPARE(ParseCliArguments({"detect", "--demo"}, o, error, helpFor), CliParse::BadUsage);
    QCOMPARE(error, QString("--demo goes before the command: pico-wifi-setup-cli --demo detect ..."));
}

// The command line's send builds the form the window builds from the same text: spaces trimmed,
// nothing else, so what the window refuses is refused here too.
void CliOptionsTest::sendFormAsTheWindowBuildsIt_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("sentPort");
    QTest::addColumn<QString>("sentSsid");
    // An empty refusal means validation finds no problem with the form.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a tab before the SSID stays in it, not sent as Home (the command line trimmed it)")
        << "COM3"
        << "\tHome"
        << "COM3"
        << "\tHome" << QString();
    // The port name is also put in upper case, "com3" to "COM3", while the SSID keeps its case.
    // QString::trimmed() would strip the tab too, so it cannot be used for this trimming.
    QTest::newRow("a tab after the port stays in its name (the command line trimmed it)")
        << "com3\t"
        << "Home"
        << "COM3\t"
        << "Home" << QString();
    QTest::newRow("spaces around the port and the SSID are trimmed by both") << " com3 "
                                                                             << "  My Net "
                                                                             << "COM3"
                                                                             << "My Net" << QString();
}

void CliOptionsTest::sendFormAsTheWindowBuildsIt()
{
    QFETCH(QString, port);
    QFETCH(QString, ssid);
    QFETCH(QString, sentPort);
    QFETCH(QString, sentSsid);
    QFETCH(QString, refusal);
    // The outer spaces are there to show up any trimming: both forms must still hold them.
    const QString password = " garden-2024 "; // the password is used as typed by both
    ToolFixture f;
    f.window.SetText(ControlId::ComboComPort, port);
    f.window.SetText(ControlId::ComboSsid, ssid);
    f.window.SetText(ControlId::FieldPassword, password);
    f.window.SetText(ControlId::FieldMask, "255.255.255.0");
    CliOptions options;
    QString error, helpFor;
    // The password is not among the arguments; it joins the options later, through
    // TypedFromOptions.
    QCOMPARE(ParseCliArguments({"send", "--port", port, "--ssid", ssid}, options, error, helpFor),
             CliParse::Run);

    const SettingsForm fromWindow = ReadSettingsForm(f.ctx);
    const SettingsForm fromOptions = BuildSettingsForm(f.portNames, TypedFromOptions(options, password));
    // Both forms meet the same expectations, so they also agree with each other in these fields. A
    // failed QCOMPARE leaves the function, so a mismatch in the window's form hides the result for
    // the other.
    for (const SettingsForm &form : {fromWindow, fromOptions}) {
        QCOMPARE(form.comPort, sentPort);
        QCOMPARE(form.ssid, sentSsid);
        QCOMPARE(form.password, password);
        QCOMPARE(form.mask, QString()); // the suggested mask goes only with an address
        QCOMPARE(SettingsProblemText(ValidateSettings(form)), refusal);
    }
}

// The guiless main creates a QCoreApplication, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(CliOptionsTest)
#include "tst_cli_options.moc"
