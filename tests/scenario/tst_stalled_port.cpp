// A port whose open never ends (a Bluetooth serial port waiting for its far device; some drivers
// never return) holds up nothing: the wait for it keeps the front end alive, ends after its limit
// with a line that names the port, and the search goes on with the others; a stop ends it at once;
// a port the user chose that stalls is told as such, once, not opened again and again.
#include "discovery/port_listing.h"
#include "link/open_wait.h"
#include "support/operation_fixture.h"
#include "wifi/settings_sender.h"

#include <QtTest>

class StalledPortTest : public QObject {
    Q_OBJECT
private slots:
    void listingSkipsAStalledPortAndStaysAlive();
    void stopEndsTheWaitAtOnce();
    void chosenPortThatStallsIsToldOnce();
};

namespace {

const QString Skipped = "COM3 did not open within 3 s (a Bluetooth port?); skipped";

qint64 LongestGap(const QList<qint64> &times, qint64 from, qint64 to)
{
    qint64 longest = 0;
    qint64 last = from;
    for (qint64 t : times) {
        if (t > to)
            break;
        longest = qMax(longest, t - last);
        last = t;
    }
    return qMax(longest, to - last);
}

} // namespace

void StalledPortTest::listingSkipsAStalledPortAndStaysAlive()
{
    OperationFixture f;
    f.boards.Add("COM3").knobs.openStalls = true;
    f.boards.Add("COM5");
    QList<qint64> pumps;
    f.reporter.onPump = [&] { pumps.append(f.clock.Now()); };

    QCOMPARE(ListFreePorts(f.tool), QStringList{"COM5"});
    QCOMPARE(f.reporter.log, QStringList{Skipped});
    QCOMPARE(f.clock.Now(), OpenStallLimitMs);
    // The window is pumped all through the wait, never less often than a person would notice.
    QVERIFY2(LongestGap(pumps, 0, OpenStallLimitMs) <= 20,
             qPrintable(QString::number(LongestGap(pumps, 0, 3000))));
}

void StalledPortTest::stopEndsTheWaitAtOnce()
{
    OperationFixture f;
    f.boards.Add("COM3").knobs.openStalls = true;
    f.boards.Add("COM5");
    f.reporter.onPump = [&] {
        if (f.clock.Now() >= 1000)
            f.reporter.stopOnPump = StopKind::Now;
    };

    QCOMPARE(ListFreePorts(f.tool), QStringList());
    QVERIFY(f.tool.stop.Now());
    QVERIFY2(f.clock.Now() <= 1020, qPrintable(QString::number(f.clock.Now())));
    QVERIFY(!f.reporter.log.contains(Skipped));
    // Nothing more was tried after the stop.
    QCOMPARE(f.boards.OpenAttempts().last(), QString("COM3"));
}

void StalledPortTest::chosenPortThatStallsIsToldOnce()
{
    OperationFixture f;
    f.boards.Add("COM3").knobs.openStalls = true;
    SettingsForm form;
    form.comPort = "COM3";
    form.ssid = "HomeNet";
    form.password = "garden-2024";

    const SendResult sent = SendSettings(f.console, SendRequest{form, true});

    QCOMPARE(sent.outcome, Outcome::Failed);
    QCOMPARE(f.reporter.log,
             (QStringList{"Sending to COM3 ...",
                          "Could not open COM3. It did not open within 3 s: its driver is still waiting (a "
                          "Bluetooth port?)."}));
    QCOMPARE(f.boards.OpenAttempts(), QStringList{"COM3"});
    QCOMPARE(f.clock.Now(), OpenStallLimitMs);
}

QTEST_APPLESS_MAIN(StalledPortTest)
#include "tst_stalled_port.moc"
