/*
 * Checks how the text of a WEB SCAN reply becomes a list of networks, and how network lines and
 * failure lines are told apart in it. Replies are built by ScanLine or taken from the constant
 * lines; ParseScanReply turns them into entries in reply order, and SortNetworks then reorders
 * that same list, strongest first. ScanFailureLine and HasNetworkLine answer narrower questions
 * about the same kind of text. Names go in as one character per byte and come out decoded from
 * UTF-8; ShownName is applied only after that, for display.
 */
#include "firmware/scan_reply.h"
#include "foundation/shown_name.h"
#include "wifi/network_scan.h"

#include <QtTest>

namespace {

// A WEB SCAN line as the board prints it: the name padded to 32 bytes, one character per byte.
QString ScanLine(const QByteArray &ssid, int rssi)
{
    // The padding counts bytes, not letters: a name ending in a two-byte UTF-8 letter, 5 bytes in
    // all, gets 27 spaces. leftJustified does not cut, so a name over 32 bytes would push the rest
    // of the line along.
    return QString::fromLatin1("ssid: " + ssid.leftJustified(32) + " rssi: " + QByteArray::number(rssi) +
                               " chan: 6 mac: 28:87:ba:12:34:56 sec: 7");
}

// Lines of the firmware's own WEB SCAN, as the console hands them over (one character per byte).
const QString CafeLine = QString::fromLatin1(
    "ssid: Caf\xc3\xa9-5                          rssi:  -67 chan:  11 mac: 9c:53:22:0b:c4:15 sec: 5");
// The name fills all 32 bytes, so the one space before "rssi:" is the separator and not padding.
const QString LongNameLine =
    "ssid: Long-SSID-with-exactly-32-bytes! rssi:  -74 chan:  13 mac: 00:1d:7e:9a:61:40 sec: 5";
// The name field is all spaces, so the first word after "ssid:" is "rssi:", which a reader that
// merely skips spaces would take for the name.
const QString HiddenLine =
    "ssid:                                  rssi:  -71 chan:   3 mac: 3c:84:6a:51:07:2f sec: 5";
const QString HomeNetLine =
    "ssid: HomeNet                          rssi:  -48 chan:   6 mac: 3c:84:6a:51:07:2e sec: 5";
const QString NeighbourLine =
    "ssid: Neighbour                        rssi:  -80 chan:   1 mac: a4:91:b1:3e:77:02 sec: 7";

// Joins name and strength into one row each, so a single comparison of lists checks names, values
// and order together.
QStringList Listed(const QVector<FoundNetwork> &networks)
{
    QStringList rows;
    for (const FoundNetwork &n : networks)
        rows.append(n.ssid + " " + QString::number(n.value));
    return rows;
}

} // namespace

// Qt Test pairs the slots by name: the one ending in _data fills the table, then its partner runs
// once per row, so both must be renamed together.
class ScanReplyTest : public QObject {
    Q_OBJECT

private slots:
    void parseAndSort_data();
    void parseAndSort();
    void tableIsCappedAtSixty();
    void failureLine_data();
    void failureLine();
    void networkLine_data();
    void networkLine();
    void namesWithControls_data();
    void namesWithControls();
};

void ScanReplyTest::parseAndSort_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("parsed"); // reply order
    QTest::addColumn<QStringList>("sorted");

    const QString echo = "WEB SCAN\n";
    // A, B, C at -50, -50, -40: C changes places with A, which lands behind B, and equal strengths
    // are not swapped back. A stable sort would give C, A, B and fail this row.
    QTest::newRow("equal strengths end in the order the exchange leaves them")
        << echo + ScanLine("A", -50) + "\n" + ScanLine("B", -50) + "\n" + ScanLine("C", -40) + "\n> "
        << QStringList{"A -50", "B -50", "C -40"} << QStringList{"C -40", "B -50", "A -50"};
    // Home enters at -70, is raised to -45 where it stands, and the later -80 changes nothing. The
    // last line has no line end and is still read.
    QTest::newRow("a duplicate keeps the greater value, in its first place")
        << ScanLine("Home", -70) + "\n" + ScanLine("Cafe", -60) + "\n" + ScanLine("Home", -45) + "\n" +
               ScanLine("Home", -80)
        << QStringList{"Home -45", "Cafe -60"} << QStringList{"Home -45", "Cafe -60"};
    QTest::newRow("SSIDs differing in case are different networks")
        << ScanLine("home", -70) + "\n" + ScanLine("Home", -60) << QStringList{"home -70", "Home -60"}
        << QStringList{"Home -60", "home -70"};
    QTest::newRow("a hidden network is not listed, nor read as a network named \"rssi:\"")
        << HiddenLine + "\n" + HomeNetLine << QStringList{"HomeNet -48"} << QStringList{"HomeNet -48"};
    QTest::newRow("a UTF-8 name padded to 32 bytes is decoded, its padding dropped")
        << CafeLine << QStringList{QString::fromUtf8("Caf\u00e9-5 -67")}
        << QStringList{QString::fromUtf8("Caf\u00e9-5 -67")};
    QTest::newRow("a 32-byte name has no padding and is read whole")
        << LongNameLine << QStringList{"Long-SSID-with-exactly-32-bytes! -74"}
        << QStringList{"Long-SSID-with-exactly-32-bytes! -74"};
    // The "Performing wifi scan" line does not start the list afresh: networks from both sides of
    // it are kept.
    QTest::newRow("an abandoned scan's results before \"Performing wifi scan\" are listed")
        << "WEB SCAN\n" + HomeNetLine + "\n\nPerforming wifi scan\n" + NeighbourLine + "\n> "
        << QStringList{"HomeNet -48", "Neighbour -80"} << QStringList{"HomeNet -48", "Neighbour -80"};
    QTest::newRow("inner spaces stay, end spaces go")
        << "ssid:   My Home Net    rssi: -55 chan: 1" << QStringList{"My Home Net -55"}
        << QStringList{"My Home Net -55"};
    // The name ends at "odd"; the strength is then read from "name", which has no digits and gives
    // 0, and the real -20 further on is never reached.
    QTest::newRow("an SSID holding \" rssi:\" is cut at the first one, its strength unreadable")
        << ScanLine("odd rssi: name", -20) << QStringList{"odd 0"} << QStringList{"odd 0"};
    QTest::newRow("\"rror\" inside a name is just a name")
        << ScanLine("Mirror", -61) << QStringList{"Mirror -61"} << QStringList{"Mirror -61"};
    QTest::newRow("a line indented by spaces still counts")
        << "   " + ScanLine("Indented", -33) << QStringList{"Indented -33"} << QStringList{"Indented -33"};
    QTest::newRow("a network line glued after the prompt is read")
        << "> " + HomeNetLine << QStringList{"HomeNet -48"} << QStringList{"HomeNet -48"};
    QTest::newRow("a network line glued after the echo is read, the echo not in its name")
        << "WEB SCAN" + NeighbourLine << QStringList{"Neighbour -80"} << QStringList{"Neighbour -80"};
    QTest::newRow("a line without rssi is skipped") << "ssid: Lost chan: 3\n"
                                                    << QStringList{} << QStringList{};
    QTest::newRow("\"rssi:\" needs the space before it")
        << "ssid: Net:rssi: -10" << QStringList{} << QStringList{};
    QTest::newRow("the strength stops at its first space")
        << "ssid: Net rssi:   -67 dBm" << QStringList{"Net -67"} << QStringList{"Net -67"};
    // 0 is greater than the negative strengths of the other rows, so in a sorted list such an
    // entry would come before them.
    QTest::newRow("a strength without digits reads 0")
        << "ssid: Net rssi: n/a" << QStringList{"Net 0"} << QStringList{"Net 0"};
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
    // Reply order has to be compared first, because SortNetworks changes the list in place.
    QCOMPARE(Listed(networks), parsed);
    SortNetworks(networks);
    QCOMPARE(Listed(networks), sorted);
}

void ScanReplyTest::tableIsCappedAtSixty()
{
    QString reply;
    // Strengths run from -89 up to -61, drop to -90 at every 30th network and repeat. Net61 gets
    // -89, stronger than Net60 at -90, and is still left out: the cap goes by arrival, not by
    // strength.
    for (int i = 1; i <= 61; ++i)
        reply += ScanLine("Net" + QByteArray::number(i), -90 + i % 30) + "\n";
    // Networks already in the table still take a better value after the cap is reached.
    reply += ScanLine("Net1", -5) + "\n";
    QVector<FoundNetwork> networks = ParseScanReply(reply);
    // A failed QCOMPARE returns from the test, so first() and last() below are not reached with an
    // empty list.
    QCOMPARE(networks.size(), 60);
    QCOMPARE(networks.first().ssid, QString("Net1"));
    QCOMPARE(networks.first().value, qint64(-5));
    QCOMPARE(networks.last().ssid, QString("Net60"));
    for (const FoundNetwork &n : networks)
        QVERIFY2(n.ssid != "Net61", "the 61st network must not be listed");

    SortNetworks(networks);
    QCOMPARE(networks.first().ssid, QString("Net1"));
    // Equal neighbours must be allowed: Net2 and Net32, for example, both have -88.
    for (int i = 1; i < networks.size(); ++i)
        QVERIFY(networks.at(i - 1).value >= networks.at(i).value);
}

// An empty expected text means that no failure is found. The quoted line comes without its "\r\n".
void ScanReplyTest::failureLine_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("failure");

    // Recorded from the emulated board's own firmware (its web build, which has no Wi-Fi chip).
    QTest::newRow("the Wi-Fi driver's failure, which holds no \"rror\"")
        << "WEB SCAN\r\nFailed to start scan: -4\r\n"
        << "Failed to start scan: -4";
    QTest::newRow("the interpreter's error line") << "WEB SCAN\r\nError : WiFi not enabled\r\n> "
                                                  << "Error : WiFi not enabled";
    // The text has no line end yet, so more of the line may still arrive; nothing is quoted until
    // it is whole.
    QTest::newRow("a failure line not ended yet is not quoted cut short") << "WEB SCAN\r\nFailed to sta"
                                                                          << "";
    QTest::newRow("network names holding \"rror\" or \"failed\" are networks")
        << ScanLine("MirrorNet", -70) + "\n" + ScanLine("failed-ap", -60) + "\n> "
        << "";
    QTest::newRow("a network glued after the prompt is no failure, whatever its name")
        << "> " + ScanLine("failed-ap", -60) + "\n> "
        << "";
    QTest::newRow("a list without failure") << ScanLine("Net", -50) + "\n> "
                                            << "";
}

void ScanReplyTest::networkLine_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("listed");

    QTest::newRow("a scan that gave up before any result lists nothing")
        << "WEB SCAN\n\nPerforming wifi scan\n> " << false;
    // Here HasNetworkLine and ParseScanReply differ on purpose: the hidden line counts as a
    // result, though it adds no entry to the list.
    QTest::newRow("a hidden network alone is a scan that listed, not an empty one")
        << "WEB SCAN\n\nPerforming wifi scan\n" + HiddenLine + "\n> " << true;
    QTest::newRow("a network glued after the prompt counts") << "WEB SCAN\n> " + HomeNetLine << true;
    QTest::newRow("a failure lists nothing") << "WEB SCAN\nFailed to start scan: -4\n> " << false;
    // The same line is skipped by ParseScanReply, so both need " rssi:" as well as "ssid:".
    QTest::newRow("\"ssid:\" without its strength is no network line") << "ssid: Lost chan: 3\n> " << false;
}

void ScanReplyTest::networkLine()
{
    QFETCH(QString, reply);
    QFETCH(bool, listed);
    QCOMPARE(HasNetworkLine(reply), listed);
}

void ScanReplyTest::failureLine()
{
    QFETCH(QString, reply);
    QFETCH(QString, failure);
    // A null and an empty QString compare equal, so either passes where no failure is expected.
    QCOMPARE(ScanFailureLine(reply), failure);
}

// A name with control characters is read as the name itself (what the board is told to join); what
// the tool shows for it has each control as its code.
void ScanReplyTest::namesWithControls_data()
{
    QTest::addColumn<QByteArray>("bytes"); // as broadcast
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("shown");
    QTest::newRow("SO") << QByteArray("Shift\x0eOut") << "Shift\x0eOut"
                        << "Shift\\x0EOut";
    QTest::newRow("BEL") << QByteArray("Bell\x07Net") << "Bell\x07Net"
                         << "Bell\\x07Net";
    QTest::newRow("ENQ") << QByteArray("Enq\x05Net") << "Enq\x05Net"
                         << "Enq\\x05Net";
    QTest::newRow("DEL") << QByteArray("Del\x7fNet") << "Del\x7fNet"
                         << "Del\\x7FNet";
    QTest::newRow("CSI (U+009B) in UTF-8 is decoded, then shown as its code")
        << QByteArray("Csi\xc2\x9b"
                      "2J")
        << QString::fromUtf8("Csi\u009b2J") << "Csi\\x9B2J";
    // Only the control is replaced by its code; the accented letter is shown as it is.
    QTest::newRow("OSC (U+009D) in UTF-8, next to a UTF-8 letter")
        << QByteArray("Caf\xc3\xa9\xc2\x9d") << QString::fromUtf8("Caf\u00e9\u009d")
        << QString::fromUtf8("Caf\u00e9\\x9D");
    QTest::newRow("a lone ESC left in the console's text") << QByteArray("Esc\x1bNet") << "Esc\x1bNet"
                                                           << "Esc\\x1BNet";
}

void ScanReplyTest::namesWithControls()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, ssid);
    QFETCH(QString, shown);
    // ScanLine turns each UTF-8 byte into a character of its own, so the expected name comes back
    // only if the parser joins the bytes again before decoding.
    const QVector<FoundNetwork> networks = ParseScanReply(ScanLine(bytes, -60) + "\n> ");
    QCOMPARE(networks.size(), 1);
    QCOMPARE(networks.first().ssid, ssid);
    // The code replaces the control only in the shown text; the entry's own ssid, compared just
    // above, still holds the raw character.
    QCOMPARE(ShownName(networks.first().ssid), shown);
}

// Makes a main() with a core application and no GUI. The .moc include after it is needed because
// the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(ScanReplyTest)
#include "tst_scan_reply.moc"
