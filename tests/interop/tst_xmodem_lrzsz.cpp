#include "foundation/tool_context.h"
#include "front/window_reporter.h"
#include "install/xmodem_sender.h"
#include "link/board_console.h"
#include "link/qt_serial_device.h"
#include "link/real_clock.h"
#include "support/recording_window.h"
#include "support/tool_fixture.h"

#include <QtTest>

class XmodemLrzszTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sendsToRx_data();
    void sendsToRx();
};

void XmodemLrzszTest::initTestCase()
{
    if (QStandardPaths::findExecutable("rx").isEmpty() || QStandardPaths::findExecutable("socat").isEmpty())
        QSKIP("lrzsz rx and socat are needed");
}

void XmodemLrzszTest::sendsToRx_data()
{
    QTest::addColumn<QString>("rxMode");
    QTest::addColumn<int>("size");
    // 300 blocks: the block number wraps past 255, which rx checks against its own count.
    QTest::newRow("checksum mode, block numbers wrap") << QString() << 300 * 128;
    QTest::newRow("CRC-16 mode, block numbers wrap") << QString(" -c") << 300 * 128;
    QTest::newRow("CRC-16 mode, one block") << QString(" -c") << 128;
    QTest::newRow("checksum mode, a short last block is filled, not dropped") << QString() << 300;
}

// The sender against lrzsz's rx over a pty, the received file compared byte for byte. The sender
// first types the MMBasic command line; a small wrapper reads it up to its CR, as the board's
// console would, then hands the line to rx.
void XmodemLrzszTest::sendsToRx()
{
    QFETCH(QString, rxMode);
    QFETCH(int, size);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile wrapper(dir.filePath("receive.sh"));
    QVERIFY(wrapper.open(QIODevice::WriteOnly));
    wrapper.write("IFS= read -r -d \"$(printf '\\r')\" line\n"
                  "exec rx -q \"$@\" received.bin\n");
    wrapper.close();

    // socat gives the sender a pty at a known path and runs rx in the target folder (rx refuses an
    // absolute output path without -U). rx talks over a socket pair, not a pty of its own: on exit
    // it flushes its terminal, which on a pty can throw away its ACK of the EOT before socat reads it.
    const QString link = dir.filePath("pty");
    QProcess socat;
    socat.setWorkingDirectory(dir.path());
    socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat.start("socat", {QStringLiteral("PTY,link=%1,raw,echo=0,wait-slave").arg(link),
                          QStringLiteral("EXEC:bash receive.sh%1").arg(rxMode)});
    QVERIFY(socat.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(link), 5000);

    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 131 + i / 128) & 0xFF); // every byte value, the control bytes included

    RealClock clock;
    RecordingWindow window(&clock);
    ComPortNames names;
    QtSerialDeviceProvider provider; // the real serial device, on the pty
    WindowReporter reporter(window);
    ToolContext tool(reporter, clock, provider, names);
    BoardConsole console(tool);
    QVERIFY(console.Open(link, 0));
    qint64 blocksThrough = 0;
    const bool sent = XmodemSend(console, "XMODEM RECEIVE \"received.bin\"", data.constData(), data.size(),
                                 [&](qint64 done, bool allBlocks) {
                                     if (allBlocks)
                                         blocksThrough = done;
                                 });
    console.Close();
    if (!sent || !socat.waitForFinished(10000))
        socat.kill();
    QVERIFY2(sent, qPrintable(window.Log().join('\n')));
    socat.waitForFinished();

    // XMODEM carries whole blocks: a short last one arrives filled up with SUB (0x1A).
    const QByteArray expected = data + QByteArray((128 - size % 128) % 128, '\x1a');
    QFile received(dir.filePath("received.bin"));
    QVERIFY(received.open(QIODevice::ReadOnly));
    QCOMPARE(received.readAll(), expected);
    QCOMPARE(blocksThrough, qint64(size));
}

QTEST_GUILESS_MAIN(XmodemLrzszTest)
#include "tst_xmodem_lrzsz.moc"
