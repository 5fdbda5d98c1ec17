/*
 * Checks how serial port names are ordered and filtered before a user sees them. Two table-driven
 * tests feed lists of names to the sorting and filtering functions and compare whole lists, so a
 * wrong position fails as surely as a wrong name. The last test asks the real platform for its
 * ports, so it can check properties of the result and not exact names, except on Windows, where
 * the candidate list is fixed at both ends.
 */
#include "link/platform_port_names.h"
#include "link/port_name_order.h"

#include <QtTest>

class PortNameOrderTest : public QObject {
    Q_OBJECT

private slots:
    void naturalOrder_data();
    void naturalOrder();
    void macCallUpDevices_data();
    void macCallUpDevices();
    void platformCandidates();
};

void PortNameOrderTest::naturalOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("2 before 10, which plain text order gets wrong")
        << QStringList{"/dev/ttyACM10", "/dev/ttyACM2", "/dev/ttyACM1"}
        << QStringList{"/dev/ttyACM1", "/dev/ttyACM2", "/dev/ttyACM10"};
    // ttyACM12 comes before ttyS10 although 12 is more than 10: 'A' sorts before 'S', and the
    // numbers are compared when the text before them is equal.
    QTest::newRow("the name before the number decides first")
        << QStringList{"/dev/ttyUSB0", "/dev/ttyACM3", "/dev/ttyS10", "/dev/ttyACM12"}
        << QStringList{"/dev/ttyACM3", "/dev/ttyACM12", "/dev/ttyS10", "/dev/ttyUSB0"};
    QTest::newRow("a name without a number before the same name with one")
        << QStringList{"/dev/cu.usbmodem1", "/dev/cu.usbmodem"}
        << QStringList{"/dev/cu.usbmodem", "/dev/cu.usbmodem1"};
    QTest::newRow("leading zeros do not make a number larger")
        << QStringList{"ttyS010", "ttyS9"} << QStringList{"ttyS9", "ttyS010"};
    // The first number has 22 digits and a 64-bit integer holds at most 20, so a conversion to an
    // integer would overflow.
    QTest::newRow("numbers longer than any integer still compare")
        << QStringList{"/dev/cu.usbmodem1234567890123456789012", "/dev/cu.usbmodem999"}
        << QStringList{"/dev/cu.usbmodem999", "/dev/cu.usbmodem1234567890123456789012"};
    QTest::newRow("case is kept and decides like any character")
        << QStringList{"/dev/ttyacm1", "/dev/ttyACM1"} << QStringList{"/dev/ttyACM1", "/dev/ttyacm1"};
    // Just the digits at the end count as the number. tty10a1 comes first because '1' sorts before
    // '2' as text, then 9 comes before 10 after the equal text tty2a.
    QTest::newRow("digits inside the name are not the number")
        << QStringList{"/dev/tty2a10", "/dev/tty2a9", "/dev/tty10a1"}
        << QStringList{"/dev/tty10a1", "/dev/tty2a9", "/dev/tty2a10"};
}

void PortNameOrderTest::naturalOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    QCOMPARE(SortPortNamesNaturally(names), sorted);
    // The same names in the opposite order must give the same list, so the result cannot depend on
    // the order of the input.
    std::reverse(names.begin(), names.end());
    QCOMPARE(SortPortNamesNaturally(names), sorted);
}

// What macOS's serial port list gives, and what the port list must show of it.
void PortNameOrderTest::macCallUpDevices_data()
{
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("one board reported twice is probed once, as cu.")
        << QStringList{"/dev/tty.usbmodem14201", "/dev/cu.usbmodem14201"}
        << QStringList{"/dev/cu.usbmodem14201"};
    QTest::newRow("two boards: two entries, in natural order")
        << QStringList{"/dev/tty.usbmodem11", "/dev/cu.usbmodem11", "/dev/tty.usbmodem2", "/dev/cu.usbmodem2"}
        << QStringList{"/dev/cu.usbmodem2", "/dev/cu.usbmodem11"};
    QTest::newRow("every pair, not only USB modems (Bluetooth)")
        << QStringList{"/dev/tty.Bluetooth-Incoming-Port", "/dev/cu.Bluetooth-Incoming-Port"}
        << QStringList{"/dev/cu.Bluetooth-Incoming-Port"};
    QTest::newRow("Linux-style names pass untouched (no dot after tty)")
        << QStringList{"/dev/ttyACM0", "/dev/ttyUSB0"} << QStringList{"/dev/ttyACM0", "/dev/ttyUSB0"};
    QTest::newRow("a name reported twice is listed once")
        << QStringList{"/dev/cu.usbmodem1", "/dev/cu.usbmodem1"} << QStringList{"/dev/cu.usbmodem1"};
}

void PortNameOrderTest::macCallUpDevices()
{
    QFETCH(QStringList, reported);
    QFETCH(QStringList, shown);
    QCOMPARE(PortCandidatesFrom(KeepCallUpDevices(reported)), shown);
}

// Whatever ports this machine has: at most 99, in natural order, as names that open as typed.
void PortNameOrderTest::platformCandidates()
{
    const auto names = CreatePlatformPortNames();
    const QStringList candidates = names->Candidates();
    QVERIFY(candidates.size() <= 99);
#ifdef Q_OS_WIN
    QCOMPARE(candidates.first(), "COM1");
    QCOMPARE(candidates.last(), "COM99");
    QCOMPARE(names->DevicePath("COM12"), "\\\\.\\COM12");
    QCOMPARE(names->Normalise("com3"), "COM3");
#else
    // A sorted list must come back unchanged. This also holds for an empty list, so a machine
    // without ports passes.
    QCOMPARE(SortPortNamesNaturally(candidates), candidates);
    QCOMPARE(names->DevicePath("/dev/ttyACM0"), "/dev/ttyACM0");
    QCOMPARE(names->Normalise("/dev/cu.usbModem1"), "/dev/cu.usbModem1");
#endif
}

QTEST_GUILESS_MAIN(PortNameOrderTest)
#include "tst_port_name_order.moc"
