#include "foundation/tool_context.h"
#include "install/logged_restart.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "link/qt_serial_device.h"
#include "link/real_clock.h"
#include "support/fake_page_fetch.h"
#include "support/pty_pair.h"
#include "support/recording_window.h"
#include "support/tool_fixture.h"
#include "window_logic/window_reporter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

// Qt SerialPort over a real pseudo-terminal, in real time: the test is the board on the master side.
class SerialPtyTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void writesArriveAndRepliesAreRead();
    void secondOpenOfAHeldDeviceFails_data();
    void secondOpenOfAHeldDeviceFails();
    void farSideClosingIsALostPort();
    void promptCheckThroughQtSerialPort();
    void restartAgainstTheBoardSimulator();

private:
    QtSerialDeviceProvider provider_;
};

void SerialPtyTest::init()
{
#ifndef Q_OS_UNIX
    QSKIP("pseudo-terminals are a Unix facility");
#endif
}

void SerialPtyTest::writesArriveAndRepliesAreRead()
{
    PtyPair pty;
    QVERIFY(pty.IsValid());
    auto device = provider_.Open(pty.SlavePath(), BoardPortSettings());
    QVERIFY(device);
#ifdef Q_OS_UNIX
    // The console's framing is set by the device, whatever the settings carry: 115200 8N1, no flow
    // control. Every descriptor of the slave shares its termios; the master keeps one of its own.
    // Linux's pty driver forces 8 data bits and no parity, so only the speed, the stop bits and the
    // flow control tell here what the open asked for.
    const int slave = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(slave >= 0);
    termios mode{};
    const int status = ::tcgetattr(slave, &mode);
    ::close(slave);
    QCOMPARE(status, 0);
    QCOMPARE(mode.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(mode.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(mode.c_iflag & (IXON | IXOFF), tcflag_t(0));
    QCOMPARE(::cfgetospeed(&mode), speed_t(B115200));
#endif
    // A pty has no modem lines; raising them must neither fail the open nor kill the port.
    device->SetLine(SerialLine::Dtr, true);
    device->SetLine(SerialLine::Rts, true);

    QCOMPARE(device->Write("OPTION LIST\r", 12), 12);
    QCOMPARE(pty.Receive(2000, "\r"), QByteArray("OPTION LIST\r"));

    QCOMPARE(device->BytesWaiting(), 0);
    pty.Send(QByteArray("MMBasic\0x\r\n> ", 14));
    QElapsedTimer timer;
    timer.start();
    device->WaitForInput(3000);
    QVERIFY2(timer.elapsed() < 2000, "the wait must end when a byte arrives");
    QByteArray got;
    while (got.size() < 14 && timer.elapsed() < 3000) {
        char buffer[64];
        const qint64 waiting = device->BytesWaiting();
        QVERIFY(waiting >= 0 && waiting <= 14 - got.size());
        got.append(buffer, device->Read(buffer, qMin<qint64>(waiting, sizeof buffer)));
        if (waiting == 0)
            device->WaitForInput(50);
    }
    QCOMPARE(got, QByteArray("MMBasic\0x\r\n> ", 14));

    // A quiet wait takes its full time.
    timer.restart();
    device->WaitForInput(150);
    QVERIFY(timer.elapsed() >= 140);
}

void SerialPtyTest::secondOpenOfAHeldDeviceFails_data()
{
    QTest::addColumn<bool>("throughSymlink");
    QTest::newRow("same path") << false;
    QTest::newRow("a symlink to the held device, which a lock on the name alone would miss") << true;
}

void SerialPtyTest::secondOpenOfAHeldDeviceFails()
{
    QFETCH(bool, throughSymlink);
    PtyPair pty;
    QVERIFY(pty.IsValid());
    QTemporaryDir dir;
    QString second = pty.SlavePath();
    if (throughSymlink) {
        second = dir.filePath("board");
        QVERIFY(QFile::link(pty.SlavePath(), second));
    }
    auto first = provider_.Open(pty.SlavePath(), BoardPortSettings());
    QVERIFY(first);
    QVERIFY(!provider_.Open(second, BoardPortSettings()));
    QVERIFY(!provider_.Open(second, ProbePortSettings()));
    // The failed opens left the first one working.
    QCOMPARE(first->Write("x", 1), 1);
    QCOMPARE(pty.Receive(2000, "x"), QByteArray("x"));
    first.reset();
    QVERIFY(provider_.Open(second, BoardPortSettings()));
}

void SerialPtyTest::farSideClosingIsALostPort()
{
    PtyPair pty;
    QVERIFY(pty.IsValid());
    auto device = provider_.Open(pty.SlavePath(), BoardPortSettings());
    QVERIFY(device);
    pty.Send("left over");
    pty.CloseMaster();

    QElapsedTimer timer;
    timer.start();
    device->WaitForInput(200);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(device->BytesWaiting(), 0);
        char buffer[16];
        QCOMPARE(device->Read(buffer, sizeof buffer), 0);
        QCOMPARE(device->Write("\r", 1), 0);
        device->SetLine(SerialLine::Dtr, true);
    }
    // A dead port must not make waits return at once, or every poll loop above it would spin.
    timer.restart();
    device->WaitForInput(150);
    QVERIFY(timer.elapsed() >= 140);
    device.reset();
}

// The console exchange on the real clock over Qt SerialPort: the board echoes and prompts as the
// firmware does, its line editor starting after the prompt.
void SerialPtyTest::promptCheckThroughQtSerialPort()
{
    PtyPair pty;
    QVERIFY(pty.IsValid());
    std::atomic<bool> stop{false};
    std::thread board([&] {
        while (!stop) {
            const QByteArray in = pty.Receive(20);
            if (in.contains('\r'))
                pty.Send(in + "\n> \x1b[?7h");
        }
    });

    RealClock clock;
    RecordingWindow window(&clock);
    ComPortNames names;
    WindowReporter reporter(window);
    FakePageFetch pages(clock);
    ToolContext tool(reporter, clock, provider_, names, pages);
    BoardConsole console(tool);
    QVERIFY(console.port.Open(pty.SlavePath(), 2));
    const qint64 start = clock.Now();
    QVERIFY(console.dialogue.CheckPrompt());
    // The prompt is taken once the line has stayed quiet after it, on a real port too.
    QVERIFY(clock.Now() - start >= BoardDialogue::AnswerQuietMs);
    QVERIFY2(window.LongestPumpGap() <= 100, "the window was left without events too long");
    console.port.Close();
    stop = true;
    board.join();
}

namespace {

// Real time, four times as fast: the fixed waits of the exchange (9 s for a restart, 3.4 s a command)
// shrink to a quarter, while the bytes still travel through the pty and Qt SerialPort in real time.
class FastClock : public Clock {
public:
    FastClock() { timer_.start(); }
    qint64 Now() const override { return timer_.elapsed() * Speed; }
    void Sleep(qint64 milliseconds) override
    {
        if (milliseconds > 0)
            QThread::usleep(quint64(milliseconds) * 1000 / Speed);
    }

private:
    static constexpr int Speed = 4;
    QElapsedTimer timer_;
};

} // namespace

// The board simulator on its own pty: the port is found by its link, a command is answered, and after
// a restart command the pty really goes away and a new one comes back under the same link.
void SerialPtyTest::restartAgainstTheBoardSimulator()
{
    const QString program = qEnvironmentVariable("PICO_BIN_DIR") + "/pico-board-sim";
    if (!QFileInfo(program).isExecutable())
        QSKIP("pico-board-sim is not built");
    QTemporaryDir dir;
    QString link = dir.filePath("pico"); // a board that came back renamed would be followed
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(program, {"--link", link, "--preset", "new", "--restart-ms", "1000"});
    QVERIFY(sim.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(link), 5000);

    FastClock clock;
    RecordingWindow window(&clock);
    ComPortNames names;
    WindowReporter reporter(window);
    FakePageFetch pages(clock);
    ToolContext tool(reporter, clock, provider_, names, pages);
    BoardConsole console(tool);
    QVERIFY(console.port.Open(link, 8));
    QVERIFY(console.dialogue.CheckPrompt());
    QVERIFY(console.dialogue.SendCommand("OPTION LIST").text.contains("MMBasic"));

    QVERIFY(!SendLoggedRestart(console, "OPTION TFTP OFF").end);
    QCOMPARE(window.Log(), (QStringList{
                               "> OPTION TFTP OFF",
                               "  reply: OPTION TFTP OFF",
                               "  waiting for the Pico to restart ...",
                               "  Pico is back.",
                           }));
    QVERIFY(console.port.IsOpen());
    QVERIFY(console.dialogue.SendCommand("OPTION LIST").text.contains("MMBasic"));
    console.port.Close();

    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(SerialPtyTest)
#include "tst_serial_pty.moc"
