// What the install reads off the board: a file's size, and the timer's start-up line. The answers
// are as the firmware gives them (the emulated board's console: the echo, CR LF line ends, a
// positive number printed after a space, the prompt) and the forms around them that must not count.
#include "firmware/file_size_query.h"
#include "firmware/install_readings.h"

#include <QtTest>

// Both readers work on plain text, so the rows are complete console answers, and each near miss
// differs from a good answer in one respect.
class InstallReadings : public QObject {
    Q_OBJECT
private slots:
    void fileSize_data();
    void fileSize();
    void timerStartUp_data();
    void timerStartUp();
};

void InstallReadings::fileSize_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<qint64>("size"); // -1: no size
    // The echo repeats the command with the file's name in it, so the reader has to pass over this
    // line before it looks for a number.
    const QString echo = "? MM.Info(FILESIZE \"timer.bas\")\r\n";
    QTest::newRow("the firmware's answer") << echo + " 131456\r\n> " << qint64(131456);
    // Zero is a size like any other and must stay distinct from having no size.
    QTest::newRow("an empty file") << echo + " 0\r\n> " << qint64(0);
    QTest::newRow("not there") << echo + "-1\r\n> " << qint64(-1);
    // The firmware's negative answers are codes, not sizes. Both -1 and -2 must leave the reading
    // empty, which fileSize turns into -1 for the comparison.
    QTest::newRow("a directory") << echo + "-2\r\n> " << qint64(-1);
    QTest::newRow("an error") << echo + "Error : Invalid file name\r\n> " << qint64(-1);
    // The echo holds 2024 and the answer is -1: a search for the first digits would report a file
    // of 2024 bytes.
    QTest::newRow("digits in the name are not its size")
        << "? MM.Info(FILESIZE \"2024\")\r\n-1\r\n> " << qint64(-1);
    QTest::newRow("a number with text is not a size") << echo + " 131456 bytes\r\n> " << qint64(-1);
    QTest::newRow("a signed number is not a size") << echo + "+131456\r\n> " << qint64(-1);
}

void InstallReadings::fileSize()
{
    QFETCH(QString, answer);
    QFETCH(qint64, size);
    const FileSizeReading reading = ReadFileSize(answer);
    QCOMPARE(reading.size.value_or(-1), size);
    // The answer ends in the prompt and its space, and neither row may carry that trailing space
    // into the text kept for display.
    QVERIFY(!reading.shown.endsWith(' '));
}

void InstallReadings::timerStartUp_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<bool>("printedAll");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("onNetwork");
    // The start-up text names an address as well, on its "Connected" line; that must not pass for
    // the timer's own line, as the last row checks.
    const QString boot = "WebMite MMBasic RP2040 Edition V6.03.00RC25\r\nPICO connecting to WiFi...\r\n"
                         "Connected 192.168.4.23\r\n";
    QTest::newRow("running") << boot + "Timer running at http://192.168.4.23/\r\n"
                             << false << "Timer running at http://192.168.4.23/" << true;
    // Output is still coming and the line has no end yet, so nothing is returned. Taken now, it
    // would give the address 192.168.4 without its last part.
    QTest::newRow("a line cut inside its address waits for its end")
        << boot + "Timer running at http://192.168.4" << false << QString() << false;
    QTest::newRow("the cut line counts once nothing more comes")
        << boot + "Timer running at http://192.168.4.23/" << true << "Timer running at http://192.168.4.23/"
        << true;
    QTest::newRow("off the network") << "Timer started, not on the network\r\n"
                                     << false << "Timer started, not on the network" << false;
    QTest::newRow("no address of its own") << "Timer running at http://0.0.0.0/\r\n"
                                           << false << "Timer running at http://0.0.0.0/" << false;
    QTest::newRow("nothing from the timer") << boot << true << QString() << false;
}

void InstallReadings::timerStartUp()
{
    QFETCH(QString, printed);
    QFETCH(bool, printedAll);
    QFETCH(QString, line);
    QFETCH(bool, onNetwork);
    const QString found = TimerStartUpLine(printed, printedAll);
    QCOMPARE(found, line);
    // The check is given the line just found, so an empty result from the first call has to come
    // out as not on the network.
    QCOMPARE(TimerRunsOnNetwork(found), onNetwork);
}

QTEST_APPLESS_MAIN(InstallReadings)
#include "tst_install_readings.moc"
