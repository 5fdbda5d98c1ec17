// Asking the board's own firmware to scan for Wi-Fi networks: with a simulated Wi-Fi chip, on a
// board that has joined a network, and without a chip, where the scan fails.
#include "emulated_board.h"
#include "support/board_sim_process.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The names the tool lists, one a line: "  NAME   (-48 dBm)".
QStringList ListedNames(const QString &out)
{
    static const QRegularExpression row(QStringLiteral("^  (.*)   \\((-?\\d+) dBm\\)$"));
    QStringList names;
    for (const QString &line : out.split('\n')) {
        const QRegularExpressionMatch match = row.match(line);
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

} // namespace

class FirmwareScanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_EMULATED_BOARD(); }
    void scanOnAJoinedBoard();
    void scanOnANewBoardTriesAgain();
    void scanFailureIsToldAsAFailure();
};

// A joined board scans every channel. The firmware prints a name padded to 32 bytes, not characters,
// and the hidden network as an empty name.
void FirmwareScanTest::scanOnAJoinedBoard()
{
    EmulatedBoard board(BoardBuild::Radio);
    QVERIFY(board.Started());
    const QString joined = board.Ask("OPTION WIFI \"HomeNet\", \"garden-2024\"");
    QVERIFY2(joined.contains("\nConnected 192.168.4.23\n"), qPrintable(board.Heard()));

    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"scan", "--port", board.Link()});
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    const QStringList names = ListedNames(run.out);
    for (const QString &name :
         {QString("HomeNet"), QString("OpenCafe"), QString("Neighbour"), QString::fromUtf8("Caf\xc3\xa9-5"),
          QString("Long-SSID-with-exactly-32-bytes!")})
        QVERIFY2(names.contains(name), qPrintable(name + " is not listed:\n" + run.out));
    QVERIFY2(!names.contains(QString()), qPrintable("an empty name is listed:\n" + run.out));
    QStringList once = names;
    QVERIFY2(once.removeDuplicates() == 0, qPrintable("a name is listed twice:\n" + run.out));
}

// A board that has not joined hears scan results only at its once-a-second heartbeat and gives a scan
// up 500 ms after it started, so the first WEB SCAN on a new board lists nothing; one typed straight
// after its prompt lists what the abandoned scan found and the rest of its own. (One typed seconds
// later lists only part of them, or nothing again.) The tool tries again when a scan lists nothing.
void FirmwareScanTest::scanOnANewBoardTriesAgain()
{
    EmulatedBoard board(BoardBuild::Radio);
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"scan", "--port", board.Link()});
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    const QStringList names = ListedNames(run.out);
    QVERIFY2(names.contains("HomeNet"), qPrintable(run.out));
    QVERIFY2(!names.contains(QString()), qPrintable("an empty name is listed:\n" + run.out));
}

// Without a Wi-Fi chip the firmware's driver answers WEB SCAN with "Failed to start scan: -4", which a
// user must read as the scan failing, not as an empty neighbourhood.
void FirmwareScanTest::scanFailureIsToldAsAFailure()
{
    EmulatedBoard board(BoardBuild::Web);
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"scan", "--port", board.Link()});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out.split('\n').mid(0, 2),
             (QStringList{"Asking the Pico to scan for Wi-Fi networks on " + board.Link() + " ...",
                          "The Pico could not scan for Wi-Fi networks: Failed to start scan: -4"}));
    QVERIFY(!run.out.contains("No networks found"));
    // The board is back at its prompt for whatever comes next.
    const QString options = board.Ask("OPTION LIST");
    QVERIFY2(options.startsWith("WebMite MMBasic RP2040 Edition V6.03.00RC25\n"), qPrintable(board.Heard()));
}

QTEST_GUILESS_MAIN(FirmwareScanTest)
#include "tst_firmware_scan.moc"
