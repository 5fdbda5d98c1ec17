// The search asks every listed port, and any serial device may sit on one: Ctrl-C goes only where a
// Pico may be. A port that sent nothing back for the carriage returns and whose USB device is of
// another vendor gets no Ctrl-C; a Raspberry Pi device, a port the system says nothing about, and a
// port the user chose are broken into as before. The board here runs a program that reads no
// input, so only Ctrl-C makes it answer: whether it still runs afterwards tells whether Ctrl-C came.
#include "discovery/board_identification.h"
#include "discovery/board_search.h"
#include "support/operation_fixture.h"

#include <QtTest>

class SearchBreakInTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlCOnlyWhereAPicoMayBe_data();
    void ctrlCOnlyWhereAPicoMayBe();
};

void SearchBreakInTest::ctrlCOnlyWhereAPicoMayBe_data()
{
    QTest::addColumn<UsbVendor>("vendor");
    QTest::addColumn<bool>("searched"); // false: the port the user chose, identified alone
    QTest::addColumn<bool>("brokenInto");
    QTest::newRow("another vendor's silent port in the search") << UsbVendor::Other << true << false;
    QTest::newRow("a Raspberry Pi device in the search") << UsbVendor::RaspberryPi << true << true;
    QTest::newRow("a port without a USB descriptor in the search") << UsbVendor::Unknown << true << true;
    QTest::newRow("another vendor's port the user chose") << UsbVendor::Other << false << true;
}

void SearchBreakInTest::ctrlCOnlyWhereAPicoMayBe()
{
    QFETCH(UsbVendor, vendor);
    QFETCH(bool, searched);
    QFETCH(bool, brokenInto);
    OperationFixture f;
    SimulatedBoard &board = f.boards.Add("COM5", SimulatedBoard::Preset::Running);
    board.knobs.usbVendor = vendor;
    QVERIFY(board.ProgramRunning());

    bool found = false;
    if (searched)
        found = SearchForBoard(f.console, {"COM5"}, PackFootprint()).found;
    else
        found = IdentifyBoard(f.console, "COM5").answered;

    QCOMPARE(board.ProgramRunning(), !brokenInto);
    QCOMPARE(found, brokenInto);
    QVERIFY(!f.console.port.IsOpen());
}

QTEST_APPLESS_MAIN(SearchBreakInTest)
#include "tst_search_break_in.moc"
