#include "cli/cli_options.h"

#include <QtTest>

class CliOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void sendOptionsAreTaken();
};

void CliOptionsTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("result");
    const int run = int(CliParse::Run), help = int(CliParse::Help), bad = int(CliParse::BadUsage);
    QTest::newRow("no command") << QStringList{} << bad;
    QTest::newRow("general help") << QStringList{"--help"} << help;
    QTest::newRow("command help") << QStringList{"send", "--help"} << help;
    QTest::newRow("unknown command") << QStringList{"flash"} << bad;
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
}

void CliOptionsTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, result);
    CliOptions options;
    QString error, helpFor;
    QCOMPARE(int(ParseCliArguments(arguments, options, error, helpFor)), result);
    QCOMPARE(error.isEmpty(), result != int(CliParse::BadUsage));
}

void CliOptionsTest::sendOptionsAreTaken()
{
    CliOptions o;
    QString error, helpFor;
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
    QCOMPARE(o.country, QString("GB"));
    QVERIFY(o.noTcpPorts);
    QVERIFY(o.passwordStdin);
}

QTEST_GUILESS_MAIN(CliOptionsTest)
#include "tst_cli_options.moc"
