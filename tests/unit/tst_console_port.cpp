/*
 * Drives the console's port against scripted devices under a virtual clock and checks who holds a
 * port and when it is let go. A ToolFixture is built on one scripted board, on a table of two or
 * on no device, and its context hands out the console and the serial provider. The boards record
 * the opens and writes they see, and the assertions read those records back. Boards are declared
 * before the fixture that is given their address, as locals are destroyed in reverse order.
 */
#include "foundation/tool_context.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "support/scripted_device.h"
#include "support/tool_fixture.h"

#include <QtTest>

// The board console's hold on its port: a console without an open port touches no device, and it
// holds one port at a time, apart from the probes that only test whether a port opens.
class ConsolePortTest : public QObject {
    Q_OBJECT

private slots:
    void closedConsoleDoesNothing_data();
    void closedConsoleDoesNothing();
    void consoleBytesAreLatin1_data();
    void consoleBytesAreLatin1();
    void openingAnOpenConsoleClosesItFirst();
    void failedOpenLeavesNothingOpen();
    void probeIsIndependentOfTheConsole();
    void theConsoleLetsGoOfItsPort_data();
    void theConsoleLetsGoOfItsPort();
    void waitOnClosedConsoleTakesItsTime();
};

void ConsolePortTest::closedConsoleDoesNothing_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("never opened") << "";
    QTest::newRow("closed after use") << "close";
    QTest::newRow("its last open failed") << "failed open";
}

void ConsolePortTest::closedConsoleDoesNothing()
{
    QFETCH(QString, before);
    VirtualClock clock;
    ScriptedBoard board(clock);
    board.ReplyAt(0, "> ");
    ToolFixture f(&board);
    BoardConsole &console = f.ctx.console;
    if (!before.isEmpty()) {
        QVERIFY(console.port.Open("COM5", 0));
        if (before == "close")
            console.port.Close();
        else
            QVERIFY(!console.port.Open("COM6", 0));
    }
    // Counted after the setup, because opening and closing may themselves change the lines; the
    // comparison below then covers only the calls made on the closed console.
    const auto linesBefore = board.Lines().size();

    char buffer[8] = {};
    QVERIFY(!console.port.IsOpen());
    QCOMPARE(console.port.BytesWaiting(), 0);
    QCOMPARE(console.port.Read(buffer, sizeof buffer), 0);
    QCOMPARE(console.port.Write("x", 1), 0);
    QCOMPARE(console.port.WriteText("OPTION LIST\r"), 0);
    // Closing a port that is closed already is allowed and must leave no trace on the board
    // either.
    console.port.Close();

    QVERIFY(board.Writes().isEmpty());
    QCOMPARE(board.Lines().size(), linesBefore);
    QVERIFY(!board.IsOpen());
}

void ConsolePortTest::consoleBytesAreLatin1_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain command with its carriage return") << "FILES\r" << QByteArray("FILES\r");
    QTest::newRow("accented letters keep their 8-bit form, not UTF-8")
        << QString::fromUtf8("caf\u00e9 \u00fc\u00ff") << QByteArray("caf\xe9 \xfc\xff");
    QTest::newRow("a character beyond 8 bits is a question mark")
        << QString::fromUtf8("5\u20ac!") << QByteArray("5?!");
    QTest::newRow("a character outside the BMP is one question mark, not two")
        << QString::fromUtf8("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("a lone surrogate is a question mark") << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("control bytes go unchanged") << QString(QChar(3)) << QByteArray("\x03");
}

void ConsolePortTest::consoleBytesAreLatin1()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ConsoleBytes(text), bytes);
    // And so they go to the board, in one write.
    VirtualClock clock;
    ScriptedBoard board(clock);
    ToolFixture f(&board);
    QVERIFY(f.ctx.console.port.Open("COM5", 0));
    // The result counts bytes sent, not characters held: the row with the character outside the
    // BMP has four UTF-16 units in its text but reports 3.
    QCOMPARE(f.ctx.console.port.WriteText(text), bytes.size());
    QCOMPARE(board.Writes().size(), 1);
    QCOMPARE(board.Writes().first().bytes, bytes);
}

void ConsolePortTest::openingAnOpenConsoleClosesItFirst()
{
    VirtualClock clock;
    ScriptedBoard board(clock); // exclusive: a second open fails while the first is held
    ToolFixture f(&board);
    QVERIFY(f.ctx.console.port.Open("COM5", 0));
    // If the new device were opened before the old one was closed, the board would refuse it and
    // FailedOpens would be 1.
    QVERIFY(f.ctx.console.port.Open("COM5", 0));
    QCOMPARE(board.Opens().size(), 2);
    QCOMPARE(board.FailedOpens(), 0);
    QCOMPARE(f.ctx.console.port.Write("x", 1), 1);
}

void ConsolePortTest::failedOpenLeavesNothingOpen()
{
    VirtualClock clock;
    ScriptedBoard board(clock);
    ToolFixture f(&board);
    QVERIFY(f.ctx.console.port.Open("COM5", 0));
    // The old port is not taken back when the new one fails: both the console and the board end up
    // closed.
    QVERIFY(!f.ctx.console.port.Open("COM6", 0));
    QVERIFY(!f.ctx.console.port.IsOpen());
    QVERIFY(!board.IsOpen());
}

// A probe only tests whether a port opens; it takes other settings and leaves the board port alone.
void ConsolePortTest::probeIsIndependentOfTheConsole()
{
    VirtualClock clock;
    ScriptedBoard board5(clock, "COM5");
    ScriptedBoard board6(clock, "COM6");
    TableSerialProvider table;
    // The lambdas hold the boards by reference, so both boards must outlive the table and the
    // fixture that uses it.
    table.Add("COM5", [&](const SerialSettings &s) { return board5.Open("COM5", s); });
    table.Add("COM6", [&](const SerialSettings &s) { return board6.Open("COM6", s); });
    ToolFixture f(&table);
    QVERIFY(f.ctx.console.port.Open("COM5", 0));
    std::unique_ptr<SerialDevice> probe = f.ctx.serial.Open("COM6", ProbePortSettings());
    QVERIFY(probe);
    // The probe belongs to the caller, and destroying it is what closes COM6; the console's COM5
    // must stay open and writable through this.
    probe.reset();
    QVERIFY(!board6.IsOpen());
    QVERIFY(f.ctx.console.port.IsOpen());
    QCOMPARE(f.ctx.console.port.Write("a", 1), 1);
    // The first open on each board shows which settings it was given: the console's 115200 baud
    // with a queue of 1024, the probe's 9600 with 64.
    QCOMPARE(board5.Opens().first().settings.baud, 115200);
    QCOMPARE(board5.Opens().first().settings.inputQueue, 1024);
    QCOMPARE(board6.Opens().first().settings.baud, 9600);
    QCOMPARE(board6.Opens().first().settings.inputQueue, 64);
}

void ConsolePortTest::theConsoleLetsGoOfItsPort_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("closed") << false;
    QTest::newRow("the console ends with the port open") << true;
}

void ConsolePortTest::theConsoleLetsGoOfItsPort()
{
    QFETCH(bool, destroyed);
    VirtualClock clock;
    ScriptedBoard board(clock);
    ToolFixture f(&board);
    {
        // A console of its own, apart from the fixture's, so that the end of this block destroys
        // it while the board is still there to be asked.
        BoardConsole console(f.ctx.tool);
        QVERIFY(console.port.Open("COM5", 0));
        QVERIFY(board.IsOpen());
        if (!destroyed) {
            console.port.Close();
            QVERIFY(!console.port.IsOpen());
            QVERIFY(!board.IsOpen());
        }
    }
    // In the destroyed row nothing called Close, so only the console's destructor can have
    // released the port.
    QVERIFY(!board.IsOpen());
}

void ConsolePortTest::waitOnClosedConsoleTakesItsTime()
{
    ToolFixture f;
    // With no port to wait on, the wait still uses up its full 30 on the clock. A loop that waits
    // until a deadline therefore reaches it instead of spinning at the same moment.
    f.ctx.console.port.WaitForInput(30);
    QCOMPARE(f.clock.Now(), 30);
}

QTEST_GUILESS_MAIN(ConsolePortTest)
#include "tst_console_port.moc"
