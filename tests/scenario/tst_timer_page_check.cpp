// Once the timer runs on its network, its page is asked for from this computer: after the install's
// DONE, and after a send that joined a board running the installed timer. What the fetch finds is a
// line of the log, never the operation's outcome; the address is the one the timer's line gave, the
// port the one OPTION LIST shows.
#include "chains/send_and_page_check.h"
#include "install/install_sequence.h"
#include "support/operation_fixture.h"

#include <QtTest>

namespace {

const QString DoneLine = "DONE. The timer is running. Open the address shown above in a web browser.";

enum class Operation { Install, SendToInstalledTimer };

struct Bench : OperationFixture {
    SimulatedBoard &board = boards.Add("COM3", SimulatedBoard::Preset::Configured);

    Outcome Install() { return InstallOnNewBoard("COM3").outcome; }
    Outcome Send()
    {
        SettingsForm form;
        form.ssid = "HomeNet";
        form.password = "garden-2024";
        form.comPort = "COM3";
        return SendAndCheckTimerPage(console, SendRequest{form, false}).outcome;
    }
    Outcome Run(Operation operation)
    {
        if (operation == Operation::Install)
            return Install();
        const Outcome installed = Install();
        reporter.log.clear();
        pages.asked.clear();
        pages.limits.clear();
        return installed == Outcome::Done ? Send() : installed;
    }
};

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(PageAnswer)

class TimerPageCheckTest : public QObject {
    Q_OBJECT

private slots:
    void pageCheckAfterTheTimerStarts_data();
    void pageCheckAfterTheTimerStarts();
    void sendThatDidNotJoinChecksNothing();
    void stopDuringTheCheckEndsItAtOnce();
};

void TimerPageCheckTest::pageCheckAfterTheTimerStarts_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("tcpServerPorts"); // as OPTION LIST shows them; empty: none set
    QTest::addColumn<PageAnswer>("answer");
    QTest::addColumn<QStringList>("logEnd");
    const QString reached = "The timer's page answers at http://192.168.1.50/ (index.html, 4,868 bytes).";
    const QString notReached =
        "This computer could not reach http://192.168.1.50/ (is it on the same network as the Pico?)";
    QTest::newRow("install, page answers")
        << Operation::Install << "80, 20000" << PageAnswer::Answered << QStringList{DoneLine, reached};
    QTest::newRow("install, not reached: still DONE")
        << Operation::Install << "80, 20000" << PageAnswer::NotReached << QStringList{DoneLine, notReached};
    QTest::newRow("install, no port listed: 80, the send's, is tried")
        << Operation::Install << "" << PageAnswer::NotReached << QStringList{DoneLine, notReached};
    QTest::newRow("install, another port: shown in the address")
        << Operation::Install << "8080" << PageAnswer::Answered
        << QStringList{DoneLine,
                       "The timer's page answers at http://192.168.1.50:8080/ (index.html, 4,868 bytes)."};
    const QString startedAgain = "The timer was stopped to read the Pico and has been started again.";
    const QString timerLine = "  Timer running at http://192.168.1.50/";
    QTest::newRow("send to the installed timer, page answers")
        << Operation::SendToInstalledTimer << "80, 20000" << PageAnswer::Answered
        << QStringList{startedAgain, timerLine, reached};
    QTest::newRow("send to the installed timer, not reached: still done")
        << Operation::SendToInstalledTimer << "80, 20000" << PageAnswer::NotReached
        << QStringList{startedAgain, timerLine, notReached};
}

void TimerPageCheckTest::pageCheckAfterTheTimerStarts()
{
    QFETCH(Operation, operation);
    QFETCH(QString, tcpServerPorts);
    QFETCH(PageAnswer, answer);
    QFETCH(QStringList, logEnd);
    Bench b;
    b.board.options.tcpServerPorts = tcpServerPorts;
    b.pages.reply = {answer, 4868};
    b.pages.takesMs = 150;
    QCOMPARE(b.Run(operation), Outcome::Done);
    const QStringList &log = b.reporter.log;
    QCOMPARE(log.mid(log.size() - logEnd.size()), logEnd);
    QCOMPARE(b.pages.asked.size(), 1);
    QCOMPARE(b.pages.asked.first().ipv4, quint32(0xC0A80132)); // 192.168.1.50
    QCOMPARE(b.pages.asked.first().port,
             quint16(tcpServerPorts.isEmpty() ? 80 : tcpServerPorts.section(',', 0, 0).toInt()));
    QCOMPARE(b.pages.limits, QList<qint64>{3000});
    QVERIFY(b.board.TimerRunning());
}

// A send whose board did not join has no timer on the network to ask: nothing is fetched, and the
// timer it stopped stays for the front end to start again, as before.
void TimerPageCheckTest::sendThatDidNotJoinChecksNothing()
{
    Bench b;
    QCOMPARE(b.Install(), Outcome::Done);
    b.pages.asked.clear();
    b.board.knobs.joinable = {{"HomeNet", "another-password"}};
    QCOMPARE(b.Send(), Outcome::Failed);
    QVERIFY(b.pages.asked.isEmpty());
    QVERIFY(b.console.dialogue.StoppedPrograms());
}

// Ctrl-C during the check: it ends within one pause, and the install stays done.
void TimerPageCheckTest::stopDuringTheCheckEndsItAtOnce()
{
    Bench b;
    b.pages.takesMs = 3000;
    qint64 askedAt = -1;
    b.reporter.onPump = [&b, &askedAt] {
        if (askedAt < 0 && !b.pages.asked.isEmpty())
            askedAt = b.clock.Now();
        if (askedAt >= 0 && b.clock.Now() >= askedAt + 100)
            b.reporter.stopOnPump = StopKind::Now;
    };
    QCOMPARE(b.Install(), Outcome::Done);
    // The stop is said as every stop is; no line of the check follows it.
    const QStringList &log = b.reporter.log;
    QCOMPARE(log.mid(log.size() - 2), (QStringList{DoneLine, "Stopping ..."}));
    QVERIFY2(b.clock.Now() <= askedAt + 120, qPrintable(QString::number(b.clock.Now() - askedAt)));
}

QTEST_GUILESS_MAIN(TimerPageCheckTest)
#include "tst_timer_page_check.moc"
