// A network name read off the console goes back to the board as the bytes it came as, whatever they
// are: a name picked from the scan that came back as other bytes would be another network.
#include "firmware/wifi_option.h"
#include "foundation/console_name.h"
#include "foundation/shown_name.h"

#include <QtTest>

// Each row makes the whole trip: the board's bytes are widened to console text, turned into a
// name, and then read back as bytes, as console text, as the form shown to the user and as the
// item in the command. A row that fails in only one of these tells which conversion lost
// something.
class ConsoleNameTest : public QObject {
    Q_OBJECT

private slots:
    void bytesComeBackAsTheyCame_data();
    void bytesComeBackAsTheyCame();
};

void ConsoleNameTest::bytesComeBackAsTheyCame_data()
{
    QTest::addColumn<QByteArray>("bytes"); // as the board printed them
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("item"); // the name's item in OPTION WIFI

    QTest::newRow("plain") << QByteArray("Home Net") << "Home Net"
                           << "\"Home Net\"";
    QTest::newRow("accents in UTF-8")
        << QByteArray("Caf\xc3\xa9-5") << QString::fromUtf8("Café-5") << "\"Caf\"+CHR$(195)+CHR$(169)+\"-5\"";
    QTest::newRow("four-byte UTF-8") << QByteArray("Net\xf0\x9f\x93\xb6") << QString::fromUtf8("Net📶")
                                     << "\"Net\"+CHR$(240)+CHR$(159)+CHR$(147)+CHR$(182)";
    // In UTF-8 0xE9 opens a three-byte sequence, and nothing follows it here, so the byte stands
    // for itself: hexadecimal in the shown form, decimal 233 in the command.
    QTest::newRow("a Latin-1 letter, no UTF-8") << QByteArray("Caf\xe9") << "Caf\\xE9"
                                                << "\"Caf\"+CHR$(233)";
    QTest::newRow("UTF-8 and a stray byte in one name")
        << QByteArray("M\xc3\xbcller\xff") << QString::fromUtf8("Müller\\xFF")
        << "\"M\"+CHR$(195)+CHR$(188)+\"ller\"+CHR$(255)";
    QTest::newRow("a sequence cut short at the end") << QByteArray("Caf\xc3") << "Caf\\xC3"
                                                     << "\"Caf\"+CHR$(195)";
    // C0 AF would decode to 2F, a slash, in a longer form than UTF-8 allows. Read as a slash it
    // would go back as one byte instead of two. The literal is split before b because b is a hex
    // digit and would be taken into the escape.
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf"
                                                     "b")
                                       << "a\\xC0\\xAFb"
                                       << "\"a\"+CHR$(192)+CHR$(175)+\"b\"";
    QTest::newRow("a surrogate in UTF-8 form") << QByteArray("x\xed\xa0\x80") << "x\\xED\\xA0\\x80"
                                               << "\"x\"+CHR$(237)+CHR$(160)+CHR$(128)";
}

void ConsoleNameTest::bytesComeBackAsTheyCame()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, item);
    // fromLatin1 gives each byte the character of the same value, so nothing is lost on the way
    // in: C3 A9 arrives as two characters, and ShownName must still give one é.
    const QString name = NameFromConsole(QString::fromLatin1(bytes));
    QCOMPARE(NameBytes(name), bytes);
    QCOMPARE(ConsoleTextOf(name), QString::fromLatin1(bytes));
    QCOMPARE(ShownName(name), shown);

    WifiOptionItems items;
    items.ssid = name;
    items.password = QStringLiteral("password");
    QCOMPARE(WifiOptionCommand(items).text, "OPTION WIFI " + item + ", \"password\"");
}

QTEST_GUILESS_MAIN(ConsoleNameTest)
#include "tst_console_name.moc"
