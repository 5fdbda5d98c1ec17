// Sending Wi-Fi settings to the board's own firmware with a simulated Wi-Fi chip, which joins, refuses
// or finds no network as a real one does: what the tool says must be what the board did, read back
// over its console afterwards (MM.INFO(TCPIP STATUS): 3 once the link is up, -3 for a refused
// password, -2 when no network answered).
#include "emulated_board.h"
#include "support/board_sim_process.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

namespace {

// 63 characters, the most a Pico W keeps. After `OPTION WIFI "HomeNet", "` it crosses the 78th
// character of the line, where the firmware's editor writes " \b" to make the terminal wrap.
const QString LongPassword = "Wq8#Lm2$Vr5!Tn7%Kp3&Hs6*Jd4(Fg9)Bz1-Xc0+Nv8=Mk2?Ry5~Ut7;Ep3:Ow6";

// The first run of four password characters found in `text`, or empty.
QString PasswordPiece(const QString &text)
{
    for (qsizetype i = 0; i + 4 <= LongPassword.size(); ++i) {
        if (text.contains(LongPassword.mid(i, 4)))
            return LongPassword.mid(i, 4);
    }
    return QString();
}

} // namespace

class FirmwareSendTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void whatTheJoinDid_data();
    void whatTheJoinDid();
    void countryKeptByTheBoardIsNoMismatch();
    void longPasswordStaticAddressAndCountry();
    void accentsQuotesAndTheBoardsOwnName();

private:
    // One board for every row of whatTheJoinDid: each OPTION WIFI restarts it, so no row sees what
    // the one before left, and a board start is saved per row.
    std::unique_ptr<EmulatedBoard> board_;
};

void FirmwareSendTest::initTestCase()
{
    REQUIRE_EMULATED_BOARD();
}

void FirmwareSendTest::whatTheJoinDid_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("neverTold");
    QTest::addColumn<QString>("boardAddress");    // ? MM.INFO(IP ADDRESS) afterwards
    QTest::addColumn<QStringList>("tcpipStatus"); // ? MM.INFO(TCPIP STATUS) afterwards: one of these

    QTest::newRow("joined by DHCP: told with the address the network gave")
        << QStringList{"--ssid", "HomeNet"} << "garden-2024" << 0
        << "\nThe Pico joined \"HomeNet\" and has the address 192.168.4.23.\n"
        << "NOT confirmed"
        << "192.168.4.23\n"
        << QStringList{" 3\n"};
    QTest::newRow("static address joined: told with that address")
        << QStringList{"--ssid",       "HomeNet", "--server-name", "timer1",    "--ip",
                       "192.168.4.50", "--mask",  "255.255.255.0", "--gateway", "192.168.4.1"}
        << "garden-2024" << 0 << "\nThe Pico joined \"HomeNet\" and has the address 192.168.4.50.\n"
        << "NOT confirmed"
        << "192.168.4.50\n"
        << QStringList{" 3\n"};
    QTest::newRow("refused password: not told as joined")
        << QStringList{"--ssid", "HomeNet"} << "wrong-pass" << 1 << "the network refused the password"
        << "joined \"HomeNet\" and has the address"
        << "0.0.0.0\n"
        << QStringList{"-3\n"};
    // The firmware puts a static address on its interface before it joins, so the board shows that
    // address whether or not the network took the password.
    QTest::newRow("static address, refused password: the address set is not an address joined")
        << QStringList{"--ssid",       "HomeNet", "--server-name", "timer1",    "--ip",
                       "192.168.4.50", "--mask",  "255.255.255.0", "--gateway", "192.168.4.1"}
        << "wrong-pass" << 1 << "the network refused the password"
        << "has the address 192.168.4.50"
        << "192.168.4.50\n"
        << QStringList{"-3\n"};
    // 30 emulated seconds of tries before the firmware gives up; its last try ends 1.5 s later, until
    // when the status is still 1 (joining).
    QTest::newRow("network out of range: told that none answered")
        << QStringList{"--ssid", "Nowhere"} << "whatever1" << 1 << "no network of that name answered"
        << "joined \"Nowhere\" and has the address"
        << "0.0.0.0\n"
        << QStringList{"-2\n", " 1\n"};
}

void FirmwareSendTest::whatTheJoinDid()
{
    QFETCH(QStringList, options);
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    QFETCH(QString, neverTold);
    QFETCH(QString, boardAddress);
    QFETCH(QStringList, tcpipStatus);
    if (!board_)
        board_ = std::make_unique<EmulatedBoard>(BoardBuild::Radio);
    QVERIFY(board_->Started());

    const ProgramRun run = board_->Send(options, password);
    QVERIFY2(run.finished, qPrintable(TranscriptEnd(run)));
    QVERIFY2(run.out.contains(told), qPrintable(TranscriptEnd(run)));
    QVERIFY2(!run.out.contains(neverTold), qPrintable(TranscriptEnd(run)));
    QVERIFY2(run.exitCode == exitCode, qPrintable(TranscriptEnd(run)));

    COMPARE_BOARD_ANSWER(*board_, "? MM.INFO(IP ADDRESS)", boardAddress);
    const QString status = board_->Ask("? MM.INFO(TCPIP STATUS)");
    QVERIFY2(tcpipStatus.contains(status), qPrintable("TCPIP STATUS \"" + status + "\"; " + board_->Heard()));
}

// OPTION WIFI without a country item keeps the country the board holds, and OPTION LIST then still
// shows it: a send that leaves the country alone must not take it for settings the board refused.
void FirmwareSendTest::countryKeptByTheBoardIsNoMismatch()
{
    EmulatedBoard board(BoardBuild::Radio);
    QVERIFY(board.Started());
    const ProgramRun withCountry =
        board.Send({"--ssid", "HomeNet", "--server-name", "timer1", "--country", "DE"}, "garden-2024");
    QVERIFY2(withCountry.finished && withCountry.exitCode == 0, qPrintable(TranscriptEnd(withCountry)));
    QVERIFY2(
        withCountry.out.split('\n').contains("> OPTION WIFI \"HomeNet\", \"********\", \"timer1\", \"DE\""),
        qPrintable(TranscriptEnd(withCountry)));
    QString options = board.Ask("OPTION LIST");
    QVERIFY2(options.contains("\nOPTION WIFI HomeNet, ***********, timer1, DE\n"), qPrintable(board.Heard()));

    const ProgramRun without = board.Send({"--ssid", "HomeNet", "--server-name", "timer1"}, "garden-2024");
    QVERIFY2(without.finished, qPrintable(TranscriptEnd(without)));
    QVERIFY2(!without.out.contains("NOT confirmed"), qPrintable(TranscriptEnd(without)));
    QVERIFY2(without.exitCode == 0, qPrintable(TranscriptEnd(without)));
    options = board.Ask("OPTION LIST");
    QVERIFY2(options.contains("\nOPTION WIFI HomeNet, ***********, timer1, DE\n"), qPrintable(board.Heard()));
    COMPARE_BOARD_ANSWER(board, "? MM.INFO(TCPIP STATUS)", " 3\n");
}

// Every item of the seven-item form, the TCP ports, and a password as long as the board keeps, which
// this network takes: the settings are read back from the board, and its line editor's echo, which
// wraps the password, must not give it away.
void FirmwareSendTest::longPasswordStaticAddressAndCountry()
{
    QCOMPARE(LongPassword.size(), 63);
    const QJsonObject homeNet{{"ssid", "HomeNet"},  {"password", LongPassword},
                              {"security", "wpa2"}, {"rssi", -48},
                              {"channel", 6},       {"bssid", "3c:84:6a:51:07:2e"}};
    EmulatedBoard board(BoardBuild::Radio, QString(), QJsonObject{{"networks", QJsonArray{homeNet}}});
    QVERIFY(board.Started());
    const ProgramRun run =
        board.Send({"--ssid", "HomeNet", "--server-name", "timer", "--ip", "192.168.1.20", "--mask",
                    "255.255.255.0", "--gateway", "192.168.1.1", "--country", "GB"},
                   LongPassword);
    QVERIFY2(run.finished, qPrintable(TranscriptEnd(run)));
    const QStringList lines = run.out.split('\n');
    QVERIFY2(lines.contains("> OPTION WIFI \"HomeNet\", \"********\", \"timer\", \"192.168.1.20\", "
                            "\"255.255.255.0\", \"192.168.1.1\", \"GB\""),
             qPrintable(TranscriptEnd(run)));
    QVERIFY2(lines.contains("> OPTION TCP SERVER PORT 80, 20000"), qPrintable(TranscriptEnd(run)));
    QVERIFY2(lines.contains("The Pico joined \"HomeNet\" and has the address 192.168.1.20."),
             qPrintable(TranscriptEnd(run)));
    QVERIFY2(run.exitCode == 0, qPrintable(TranscriptEnd(run)));

    // What the board itself keeps: one star a password character, every item as sent.
    const QString options = board.Ask("OPTION LIST");
    QVERIFY2(options.contains("OPTION WIFI HomeNet, " + QString(63, '*') +
                              ", timer, 192.168.1.20, 255.255.255.0, 192.168.1.1, GB\n"),
             qPrintable(board.Heard()));
    QVERIFY2(options.contains("OPTION TCP SERVER PORT 80, 20000\n"), qPrintable(board.Heard()));
    COMPARE_BOARD_ANSWER(board, "? MM.INFO(TCPIP STATUS)", " 3\n");

    // Nothing of the password, however the board's echo wrapped it.
    QVERIFY2(PasswordPiece(run.out).isEmpty(), qPrintable("stdout shows " + PasswordPiece(run.out)));
    QVERIFY2(PasswordPiece(run.err).isEmpty(), qPrintable("stderr shows " + PasswordPiece(run.err)));
}

// The SSID's UTF-8 bytes and a password with double quotes go as CHR$(n) expressions, which the
// firmware evaluates and stores; the network takes them and OPTION LIST shows the bytes. Then a
// country without a server name: the empty name item keeps the board's own PICO name.
void FirmwareSendTest::accentsQuotesAndTheBoardsOwnName()
{
    const QString ssid = QString::fromUtf8("Café-5");
    const QString password = "say \"cheese\" 5";
    const QJsonObject cafe{{"ssid", ssid}, {"password", password}, {"security", "wpa2"},
                           {"rssi", -67},  {"channel", 11},        {"bssid", "9c:53:22:0b:c4:15"}};
    EmulatedBoard board(BoardBuild::Radio, QString(), QJsonObject{{"networks", QJsonArray{cafe}}});
    QVERIFY(board.Started());
    const ProgramRun run = board.Send({"--ssid", ssid}, password);
    QVERIFY2(run.finished, qPrintable(TranscriptEnd(run)));
    const QStringList lines = run.out.split('\n');
    QVERIFY2(lines.contains("> OPTION WIFI \"Caf\"+CHR$(195)+CHR$(169)+\"-5\", \"********\""),
             qPrintable(TranscriptEnd(run)));
    QVERIFY2(lines.contains("The Pico joined \"" + ssid + "\" and has the address 192.168.4.23."),
             qPrintable(TranscriptEnd(run)));
    QVERIFY2(run.exitCode == 0, qPrintable(TranscriptEnd(run)));
    QVERIFY2(!run.out.contains("cheese") && !run.out.contains("CHR$(34)"), qPrintable(TranscriptEnd(run)));
    // The board's console prints the stored bytes, which Ask reads one character a byte.
    const QString storedSsid = QString::fromLatin1(ssid.toUtf8());
    QString options = board.Ask("OPTION LIST");
    QVERIFY2(options.contains("\nOPTION WIFI " + storedSsid + ", **************, PICOE6614104032\n"),
             qPrintable(board.Heard()));

    const ProgramRun country = board.Send({"--ssid", ssid, "--country", "GB"}, password);
    QVERIFY2(country.finished && country.exitCode == 0, qPrintable(TranscriptEnd(country)));
    QVERIFY2(country.out.split('\n').contains(
                 "> OPTION WIFI \"Caf\"+CHR$(195)+CHR$(169)+\"-5\", \"********\", , \"GB\""),
             qPrintable(TranscriptEnd(country)));
    options = board.Ask("OPTION LIST");
    QVERIFY2(options.contains("\nOPTION WIFI " + storedSsid + ", **************, PICOE6614104032, GB\n"),
             qPrintable(board.Heard()));
    COMPARE_BOARD_ANSWER(board, "? MM.INFO(TCPIP STATUS)", " 3\n");
}

QTEST_GUILESS_MAIN(FirmwareSendTest)
#include "tst_firmware_send.moc"
