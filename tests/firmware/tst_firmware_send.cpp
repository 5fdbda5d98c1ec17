// Sending Wi-Fi settings to the board's own firmware and asking it to scan: the settings are
// checked in the board's OPTION LIST after its real restarts, and its line editor's echo must not
// give the password away.
#include "emulated_board.h"
#include "support/board_sim_process.h"

#include <QtTest>

namespace {

// 63 characters, the most a Pico W keeps. After `OPTION WIFI "HomeNet", "` it crosses the 78th
// character of the line, where the firmware's editor writes " \b" to make the terminal wrap.
const QString Password = "Wq8#Lm2$Vr5!Tn7%Kp3&Hs6*Jd4(Fg9)Bz1-Xc0+Nv8=Mk2?Ry5~Ut7;Ep3:Ow6";

// The first run of four password characters found in `text`, or empty.
QString PasswordPiece(const QString &text)
{
    for (qsizetype i = 0; i + 4 <= Password.size(); ++i) {
        if (text.contains(Password.mid(i, 4)))
            return Password.mid(i, 4);
    }
    return QString();
}

} // namespace

class FirmwareSendTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_EMULATED_BOARD(); }
    void settingsStoredThroughARealRestart();
    void scanFailureIsToldAsAFailure();
};

void FirmwareSendTest::settingsStoredThroughARealRestart()
{
    QCOMPARE(Password.size(), 63);
    EmulatedBoard board;
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli",
                                      {"send", "--port", board.Link(), "--ssid", "HomeNet", "--server-name",
                                       "timer", "--ip", "192.168.1.20", "--mask", "255.255.255.0",
                                       "--gateway", "192.168.1.1", "--country", "GB", "--password-stdin"},
                                      (Password + "\n").toUtf8());
    QVERIFY(run.finished);
    const QStringList lines = run.out.split('\n');
    QVERIFY2(lines.contains("> OPTION WIFI \"HomeNet\", \"********\", \"timer\", \"192.168.1.20\", "
                            "\"255.255.255.0\", \"192.168.1.1\", \"GB\""),
             qPrintable(run.out));
    QVERIFY2(lines.contains("> OPTION TCP SERVER PORT 80, 20000"), qPrintable(run.out));
    QVERIFY2(lines.contains("Done. Look for the Wi-Fi line above, then browse to http://192.168.1.20"),
             qPrintable(run.out));
    QVERIFY(!run.out.contains("NOT confirmed"));

    // What the board itself keeps: one star a password character, every item as sent.
    const QString options = board.Ask("OPTION LIST");
    QVERIFY2(options.contains("OPTION WIFI HomeNet, " + QString(63, '*') +
                              ", timer, 192.168.1.20, 255.255.255.0, 192.168.1.1, GB\n"),
             qPrintable(options));
    QVERIFY2(options.contains("OPTION TCP SERVER PORT 80, 20000\n"), qPrintable(options));

    // Nothing of the password, however the board's echo wrapped it.
    QVERIFY2(PasswordPiece(run.out).isEmpty(), qPrintable("stdout shows " + PasswordPiece(run.out)));
    QVERIFY2(PasswordPiece(run.err).isEmpty(), qPrintable("stderr shows " + PasswordPiece(run.err)));
}

// The emulated Pico W has no Wi-Fi chip: its driver answers WEB SCAN with "Failed to start scan: -4",
// which a user must read as the scan failing, not as an empty neighbourhood.
void FirmwareSendTest::scanFailureIsToldAsAFailure()
{
    EmulatedBoard board;
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram("pico-wifi-setup-cli", {"scan", "--port", board.Link()});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out.split('\n').mid(0, 2),
             (QStringList{"Asking the Pico to scan for Wi-Fi networks on " + board.Link() + " ...",
                          "The Pico could not scan for Wi-Fi networks: Failed to start scan: -4"}));
    QVERIFY(!run.out.contains("No networks found"));
    // The board is back at its prompt for whatever comes next.
    QVERIFY(board.Ask("OPTION LIST").startsWith("WebMite MMBasic RP2040 Edition V6.03.00RC25\n"));
}

QTEST_GUILESS_MAIN(FirmwareSendTest)
#include "tst_firmware_send.moc"
