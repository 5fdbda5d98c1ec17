/*
 * Exercises the serial port functions that take a context and a handle number, against scripted
 * boards instead of hardware. A board is handed to the fixture, a call goes through the context to
 * the port open under that handle, and the board records the opens and writes that reach it. The
 * tests read these records to see effects that return values do not show. Time comes from a
 * virtual clock, so waits can be measured exactly.
 */
#include "foundation/tool_context.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "support/scripted_device.h"
#include "support/tool_fixture.h"

#include <QtTest>

class SerialFacilityTest : public QObject {
    Q_OBJECT

private slots:
    void closedHandleDoesNothing_data();
    void closedHandleDoesNothing();
    void writeTextGoesAsLatin1_data();
    void writeTextGoesAsLatin1();
    void openingAnOpenHandleClosesItFirst();
    void failedOpenLeavesNothingOpen();
    void handlesAreIndependent();
    void closeAllClosesEveryHandle();
    void waitOnClosedHandleTakesItsTime();
};

void SerialFacilityTest::closedHandleDoesNothing_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<bool>("openBoardPortFirst");
    QTest::newRow("board port never opened") << int(BoardPort) << false;
    QTest::newRow("probe port while only the board port is open") << int(ProbePort) << true;
    // The board port is open in this row and those after it, so a bad index that landed on a real
    // slot would leave a trace on the board.
    QTest::newRow("handle 0 is no slot") << 0 << true;
    QTest::newRow("a handle past the table") << SerialHandleSlots << true;
    QTest::newRow("a negative handle") << -1 << true;
}

void SerialFacilityTest::closedHandleDoesNothing()
{
    QFETCH(int, handle);
    QFETCH(bool, openBoardPortFirst);
    // The clock and the board come before the fixture that uses them: locals are destroyed in
    // reverse order, so the fixture goes first.
    VirtualClock clock;
    ScriptedBoard board(clock);
    board.ReplyAt(0, "> ");
    ToolFixture f(&board);
    if (openBoardPortFirst)
        QVERIFY(SerialOpen(f.ctx, BoardPort, "COM5", BoardPortSettings()));

    char buffer[8] = {};
    QVERIFY(!SerialIsOpen(f.ctx, handle));
    QCOMPARE(SerialBytesWaiting(f.ctx, handle), 0);
    QCOMPARE(SerialRead(f.ctx, handle, buffer, sizeof buffer), 0);
    QCOMPARE(SerialWrite(f.ctx, handle, "x", 1), 0);
    QCOMPARE(SerialWriteText(f.ctx, handle, "OPTION LIST\r"), 0);
    SerialSetLine(f.ctx, handle, SerialLine::Dtr, true);
    SerialClose(f.ctx, handle);

    QVERIFY(board.Writes().isEmpty());
    QVERIFY(board.Lines().isEmpty());
    QCOMPARE(SerialIsOpen(f.ctx, BoardPort), openBoardPortFirst);
}

void SerialFacilityTest::writeTextGoesAsLatin1_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain command with its carriage return") << "FILES\r" << QByteArray("FILES\r");
    QTest::newRow("accented letters keep their 8-bit form, not UTF-8")
        << QString::fromUtf8("caf\u00e9 \u00fc\u00ff") << QByteArray("caf\xe9 \xfc\xff");
    QTest::newRow("a character beyond 8 bits is a question mark")
        << QString::fromUtf8("5\u20ac!") << QByteArray("5?!");
    // QString stores this character as two units, and a conversion unit by unit would give two
    // question marks. The Unicode escape has a fixed eight digits, so the b after it remains a
    // letter of the text.
    QTest::newRow("a character outside the BMP is one question mark, not two")
        << QString::fromUtf8("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("a lone surrogate is a question mark") << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("control bytes go unchanged") << QString(QChar(3)) << QByteArray("\x03");
}

void SerialFacilityTest::writeTextGoesAsLatin1()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    VirtualClock clock;
    ScriptedBoard board(clock);
    ToolFixture f(&board);
    QVERIFY(SerialOpen(f.ctx, BoardPort, "COM5", BoardPortSettings()));
    // The result counts the bytes sent, not the units of the text: the row with U+1F600 has four
    // units and sends three bytes.
    QCOMPARE(SerialWriteText(f.ctx, BoardPort, text), bytes.size());
    QCOMPARE(board.Writes().size(), 1);
    QCOMPARE(board.Writes().first().bytes, bytes);
}

void SerialFacilityTest::openingAnOpenHandleClosesItFirst()
{
    VirtualClock clock;
    ScriptedBoard board(clock); // exclusive: a second open fails while the first is held
    ToolFixture f(&board);
    QVERIFY(SerialOpen(f.ctx, BoardPort, "COM5", BoardPortSettings()));
    QVERIFY(SerialOpen(f.ctx, BoardPort, "COM5", BoardPortSettings()));
    QCOMPARE(board.Opens().size(), 2);
    // No failed open means the old port was closed before the new one was tried, not after a
    // refusal.
    QCOMPARE(board.FailedOpens(), 0);
    QCOMPARE(SerialWrite(f.ctx, BoardPort, "x", 1), 1);
}

void SerialFacilityTest::failedOpenLeavesNothingOpen()
{
    VirtualClock clock;
    ScriptedBoard board(clock);
    ToolFixture f(&board);
    QVERIFY(SerialOpen(f.ctx, BoardPort, "COM5", BoardPortSettings()));
    QVERIFY(!SerialOpen(f.ctx, BoardPort, "COM6", BoardPortSettings()));
    // The old port is given up even though the new one could not be opened, so a failure leaves
    // the handle empty and does not fall back to COM5.
    QVERIFY(!SerialIsOpen(f.ctx, BoardPort));
    QVERIFY(!board.IsOpen());
}

void SerialFacilityTest::handlesAreIndependent()
{
    VirtualClock clock;
    ScriptedBoard board5(clock, "COM5");
    ScriptedBoard board6(clock, "COM6");
    TableSerialProvider table;
    // The lambdas hold the boards by reference, so both boards have to outlive the table.
    table.Add("COM5", [&](const SerialSettings &s) { return board5.Open("COM5", s); });
    table.Add("COM6", [&](const SerialSettings &s) { return board6.Open("COM6", s); });
    ToolFixture f(&table);
    QVERIFY(SerialOpen(f.ctx, BoardPort, "COM5", BoardPortSettings()));
    QVERIFY(SerialOpen(f.ctx, ProbePort, "COM6", ProbePortSettings()));
    SerialClose(f.ctx, ProbePort);
    QVERIFY(SerialIsOpen(f.ctx, BoardPort));
    QCOMPARE(SerialWrite(f.ctx, BoardPort, "a", 1), 1);
    QCOMPARE(board5.Opens().first().settings.baud, 115200);
    QCOMPARE(board5.Opens().first().settings.inputQueue, 1024);
    QCOMPARE(board6.Opens().first().settings.baud, 9600);
    QCOMPARE(board6.Opens().first().settings.inputQueue, 64);
    QCOMPARE(board6.Opens().first().settings.outputQueue, 64);
}

void SerialFacilityTest::closeAllClosesEveryHandle()
{
    VirtualClock clock;
    ScriptedBoard board(clock);
    ToolFixture f(&board);
    QVERIFY(SerialOpen(f.ctx, BoardPort, "COM5", BoardPortSettings()));
    SerialCloseAll(f.ctx);
    QVERIFY(!SerialIsOpen(f.ctx, BoardPort));
    QVERIFY(!board.IsOpen());
}

void SerialFacilityTest::waitOnClosedHandleTakesItsTime()
{
    ToolFixture f;
    // Nothing is open, yet the virtual clock has to move by the full 30. A wait that returned at
    // once would let a loop of waits spin without time passing.
    SerialWaitForInput(f.ctx, BoardPort, 30);
    QCOMPARE(f.clock.Now(), 30);
}

QTEST_GUILESS_MAIN(SerialFacilityTest)
#include "tst_serial_facility.moc"
