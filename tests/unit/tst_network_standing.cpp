// Whether a board with Wi-Fi settings stored is on its network, from its answer to the one line that
// asks its link status and its address. The answers are the firmware's recorded lines for each query
// (tst_recorded_replies), printed one after the other as MMBasic runs the two statements of a line.
#include "firmware/network_status_query.h"
#include "link/console_text.h"
#include "support/console_bytes.h"
#include "wifi/network_standing.h"

#include <QtTest>

namespace {

QByteArray Reply(const QByteArray &printed)
{
    return "PRINT MM.INFO(TCPIP STATUS): PRINT MM.INFO(IP ADDRESS)\r\n" + printed + "> \x1b[?7h";
}

} // namespace

Q_DECLARE_METATYPE(NetworkStanding::Place)

class NetworkStandingTest : public QObject {
    Q_OBJECT

private slots:
    void standing_data();
    void standing();
};

void NetworkStandingTest::standing_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<NetworkStanding::Place>("place");
    QTest::addColumn<QString>("address"); // on the network
    QTest::addColumn<int>("status");      // off it
    using Place = NetworkStanding::Place;
    QTest::newRow("joined by DHCP") << Reply(" 3\r\n192.168.4.23\r\n") << Place::OnNetwork << "192.168.4.23"
                                    << 0;
    QTest::newRow("joined at a static address")
        << Reply(" 3\r\n192.168.4.50\r\n") << Place::OnNetwork << "192.168.4.50" << 0;
    QTest::newRow("password refused") << Reply("-3\r\n0.0.0.0\r\n") << Place::OffNetwork << "" << -3;
    QTest::newRow("a static address with the password refused is no join")
        << Reply("-3\r\n192.168.4.50\r\n") << Place::OffNetwork << "" << -3;
    QTest::newRow("no network of that name") << Reply("-2\r\n0.0.0.0\r\n") << Place::OffNetwork << "" << -2;
    QTest::newRow("a build without the radio: down")
        << Reply(" 0\r\n239.0.0.0\r\n") << Place::OffNetwork << "" << 0;
    QTest::newRow("a join still under way tells nothing yet")
        << Reply(" 1\r\n0.0.0.0\r\n") << Place::Unknown << "" << 0;
    QTest::newRow("a link up without a host's address names no address")
        << Reply(" 3\r\n0.0.0.0\r\n") << Place::Unknown << "" << 0;
    QTest::newRow("an address in another form is not understood")
        << Reply(" 3\r\nconnected\r\n") << Place::Unknown << "" << 0;
    QTest::newRow("a status that is no number is not understood")
        << Reply("up\r\n192.168.4.23\r\n") << Place::Unknown << "" << 0;
    QTest::newRow("the address missing: cut short, not understood")
        << Reply("-3\r\n") << Place::Unknown << "" << 0;
    QTest::newRow("no echo: not the answer to this line")
        << QByteArray(" 3\r\n192.168.4.23\r\n> ") << Place::Unknown << "" << 0;
}

void NetworkStandingTest::standing()
{
    QFETCH(QByteArray, reply);
    QFETCH(NetworkStanding::Place, place);
    QFETCH(QString, address);
    QFETCH(int, status);
    const NetworkStanding standing = StandingOf(ReadNetworkState(ConsoleTextOfBytes(reply)));
    QCOMPARE(standing.place, place);
    QCOMPARE(standing.address, address);
    if (place == NetworkStanding::Place::OffNetwork)
        QCOMPARE(int(standing.status), status);
}

QTEST_GUILESS_MAIN(NetworkStandingTest)
#include "tst_network_standing.moc"
