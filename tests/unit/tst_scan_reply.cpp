#include "wifi/scan_reply.h"

#include <QtTest>

namespace {

// A WEB SCAN line as the board prints it: the name padded to 32 characters.
QString ScanLine(const QString &ssid, int rssi)
{
    return QStringLiteral("ssid: %1 rssi: %2 chan: 6 mac: 28:87:ba:12:34:56 sec: 7")
        .arg(ssid.leftJustified(32), QString::number(rssi));
}

QStringList Listed(const QVector<FoundNetwork> &networks)
{
    QStringList rows;
    for (const FoundNetwork &n : networks)
        rows.append(n.ssid + " " + QString::number(n.value));
    return rows;
}

} // namespace

class ScanReplyTest : public QObject {
    Q_OBJECT

private slots:
    void parseAndSort_data();
    void parseAndSort();
    void tableIsCappedAtSixty();
    void failureLine_data();
    void failureLine();
};

void ScanReplyTest::parseAndSort_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("parsed"); // reply order
    QTest::addColumn<QStringList>("sorted");

    const QString echo = "WEB SCAN\n";
    QTest::newRow("equal strengths end in the order the exchange leaves them")
        << echo + ScanLine("A", -50) + "\n" + ScanLine("B", -50) + "\n" + ScanLine("C", -40) + "\n> "
        << QStringList{"A -50", "B -50", "C -40"} << QStringList{"C -40", "B -50", "A -50"};
    QTest::newRow("a duplicate keeps the greater value, in its first place")
        << ScanLine("Home", -70) + "\n" + ScanLine("Cafe", -60) + "\n" + ScanLine("Home", -45) + "\n" +
               ScanLine("Home", -80)
        << QStringList{"Home -45", "Cafe -60"} << QStringList{"Home -45", "Cafe -60"};
    QTest::newRow("SSIDs differing in case are different networks")
        << ScanLine("home", -70) + "\n" + ScanLine("Home", -60) << QStringList{"home -70", "Home -60"}
        << QStringList{"Home -60", "home -70"};
    QTest::newRow("an empty SSID (hidden network) is not listed")
        << ScanLine("", -30) + "\n" + ScanLine("Home", -60) << QStringList{"Home -60"}
        << QStringList{"Home -60"};
    QTest::newRow("inner spaces stay, end spaces go")
        << "ssid:   My Home Net    rssi: -55 chan: 1" << QStringList{"My Home Net -55"}
        << QStringList{"My Home Net -55"};
    QTest::newRow("an SSID holding \" rssi:\" is cut at the first one, its strength unreadable")
        << ScanLine("odd rssi: name", -20) << QStringList{"odd 0"} << QStringList{"odd 0"};
    QTest::newRow("\"rror\" inside a name is just a name")
        << ScanLine("Mirror", -61) << QStringList{"Mirror -61"} << QStringList{"Mirror -61"};
    QTest::newRow("a line indented by spaces still counts")
        << "   " + ScanLine("Indented", -33) << QStringList{"Indented -33"} << QStringList{"Indented -33"};
    QTest::newRow("a line with ssid: later in it is not a network")
        << "> x ssid: Fake rssi: -10" << QStringList{} << QStringList{};
    QTest::newRow("a line without rssi is skipped") << "ssid: Lost chan: 3\n"
                                                    << QStringList{} << QStringList{};
    QTest::newRow("\"rssi:\" needs the space before it")
        << "ssid: Net:rssi: -10" << QStringList{} << QStringList{};
    QTest::newRow("the strength stops at its first space")
        << "ssid: Net rssi:   -67 dBm" << QStringList{"Net -67"} << QStringList{"Net -67"};
    QTest::newRow("a strength without digits reads 0")
        << "ssid: Net rssi: n/a" << QStringList{"Net 0"} << QStringList{"Net 0"};
    QTest::newRow("a tab is not trimmed from the line")
        << "\tssid: Net rssi: -1" << QStringList{} << QStringList{};
    QTest::newRow("an error text lists nothing")
        << "WEB SCAN\nError : WiFi not enabled\n> " << QStringList{} << QStringList{};
    QTest::newRow("an empty reply lists nothing") << "" << QStringList{} << QStringList{};
}

void ScanReplyTest::parseAndSort()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, parsed);
    QFETCH(QStringList, sorted);
    QVector<FoundNetwork> networks = ParseScanReply(reply);
    QCOMPARE(Listed(networks), parsed);
    SortNetworks(networks);
    QCOMPARE(Listed(networks), sorted);
}

void ScanReplyTest::tableIsCappedAtSixty()
{
    QString reply;
    for (int i = 1; i <= 61; ++i)
        reply += ScanLine(QStringLiteral("Net%1").arg(i), -90 + i % 30) + "\n";
    // Networks already in the table still take a better value after the cap is reached.
    reply += ScanLine("Net1", -5) + "\n";
    QVector<FoundNetwork> networks = ParseScanReply(reply);
    QCOMPARE(networks.size(), 60);
    QCOMPARE(networks.first().ssid, QString("Net1"));
    QCOMPARE(networks.first().value, qint64(-5));
    QCOMPARE(networks.last().ssid, QString("Net60"));
    for (const FoundNetwork &n : networks)
        QVERIFY2(n.ssid != "Net61", "the 61st network must not be listed");

    SortNetworks(networks);
    QCOMPARE(networks.first().ssid, QString("Net1"));
    for (int i = 1; i < networks.size(); ++i)
        QVERIFY(networks.at(i - 1).value >= networks.at(i).value);
}

void ScanReplyTest::failureLine_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("failure");

    QTest::newRow("the Wi-Fi driver's failure, which holds no \"rror\"")
        << "WEB SCAN\r\nFailed to start scan: -4\r\n"
        << "Failed to start scan: -4";
    QTest::newRow("the interpreter's error line") << "WEB SCAN\r\nError : WiFi not enabled\r\n> "
                                                  << "Error : WiFi not enabled";
    QTest::newRow("a failure line not ended yet is not quoted cut short") << "WEB SCAN\r\nFailed to sta"
                                                                          << "";
    QTest::newRow("network names holding \"rror\" or \"failed\" are networks")
        << ScanLine("MirrorNet", -70) + "\n" + ScanLine("failed-ap", -60) + "\n> "
        << "";
    QTest::newRow("a list without failure") << ScanLine("Net", -50) + "\n> "
                                            << "";
}

void ScanReplyTest::failureLine()
{
    QFETCH(QString, reply);
    QFETCH(QString, failure);
    QCOMPARE(ScanFailureLine(reply), failure);
}

QTEST_GUILESS_MAIN(ScanReplyTest)
#include "tst_scan_reply.moc"
