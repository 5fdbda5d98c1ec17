// Two of the board's own firmware builds at once, each on its own console (the Pico W build without a
// Wi-Fi chip, and the one with a simulated chip): the search reads both side by side, and one send
// gives both the same settings, each board's lines whole and under its own port.
#include "emulated_board.h"
#include "support/board_sim_process.h"

#include <QtTest>

class FirmwareClassroomTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void twoBuildsReadAndSentToAtOnce();
};

void FirmwareClassroomTest::initTestCase()
{
    REQUIRE_EMULATED_BOARD();
}

void FirmwareClassroomTest::twoBuildsReadAndSentToAtOnce()
{
    EmulatedBoard web(BoardBuild::Web);
    QVERIFY(web.Started());
    EmulatedBoard radio(BoardBuild::Radio);
    QVERIFY(radio.Started());
    const QStringList ports{web.Link(), radio.Link()};

    // The search reads both at once and chooses the first new one, the board with the radio, whose
    // scan lists the simulated networks.
    const ProgramRun detect =
        RunProgram("pico-wifi-setup-cli", {"detect", "--port", radio.Link(), "--port", web.Link()});
    QVERIFY2(detect.finished && detect.exitCode == 0, qPrintable(TranscriptEnd(detect)));
    const QStringList read = detect.out.split('\n');
    for (const QString &port : ports) {
        QVERIFY2(read.contains(port + ": a new Pico (no files except the firmware's own bootcount). "
                                      "The install pack can be used."),
                 qPrintable(detect.out));
    }
    QVERIFY2(detect.out.contains("\n2 Picos found. Selected " + radio.Link() + ". "), qPrintable(detect.out));
    QVERIFY2(detect.out.contains("HomeNet"), qPrintable(TranscriptEnd(detect)));

    const ProgramRun send = RunProgram(
        "pico-wifi-setup-cli",
        {"send", "--port", web.Link(), "--port", radio.Link(), "--ssid", "HomeNet", "--password-stdin"},
        "garden-2024\n");
    QVERIFY2(send.finished, qPrintable(TranscriptEnd(send)));
    const QString underNoPort = LineUnderNoPort(send.out, ports);
    QVERIFY2(underNoPort.isEmpty(), qPrintable("a line under no port: " + underNoPort + "\n" + send.out));
    QVERIFY2(!send.out.contains("garden"), qPrintable(TranscriptEnd(send)));
    // The board with the radio joins; the one without stores the settings and cannot join, and the run
    // says so in its status.
    QVERIFY2(send.out.split('\n').contains(radio.Link() +
                                           ": The Pico joined \"HomeNet\" and has the address 192.168.4.23."),
             qPrintable(TranscriptEnd(send)));
    QVERIFY2(TableRowOf(send.out, radio.Link()).value(2) == "joined", qPrintable(send.out));
    QVERIFY2(TableRowOf(send.out, web.Link()).value(2) == "stored, did not join", qPrintable(send.out));
    QVERIFY2(send.exitCode == 1, qPrintable(TranscriptEnd(send)));
    for (EmulatedBoard *board : {&web, &radio}) {
        const QString options = board->Ask("OPTION LIST");
        QVERIFY2(options.contains("\nOPTION WIFI HomeNet, ***********, PICO"), qPrintable(board->Heard()));
    }
    // What the boards themselves say of the join: the radio's link is up, with the address told.
    COMPARE_BOARD_ANSWER(radio, "? MM.INFO(TCPIP STATUS)", " 3\n");
    COMPARE_BOARD_ANSWER(radio, "? MM.INFO(IP ADDRESS)", "192.168.4.23\n");
}

QTEST_GUILESS_MAIN(FirmwareClassroomTest)
#include "tst_firmware_classroom.moc"
