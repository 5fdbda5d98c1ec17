#include "foundation/stop_token.h"
#include "install/xmodem_sender.h"
#include "link/real_clock.h"

#include <QtTest>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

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

// The sender against lrzsz's rx over a pty, the received file compared byte for byte: the link is
// two callables on the pty's file descriptor.
void XmodemLrzszTest::sendsToRx()
{
    QFETCH(QString, rxMode);
    QFETCH(int, size);

    // socat gives the sender a pty at a known path and starts rx in the target folder once the pty
    // is open (rx refuses an absolute output path without -U). rx talks over a socket pair, not a
    // pty of its own: on exit it flushes its terminal, which on a pty can throw away its ACK of the
    // EOT before socat reads it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath("pty");
    QProcess socat;
    socat.setWorkingDirectory(dir.path());
    socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat.start("socat", {QStringLiteral("PTY,link=%1,raw,echo=0,wait-slave").arg(link),
                          QStringLiteral("EXEC:rx -q%1 received.bin").arg(rxMode)});
    QVERIFY(socat.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(link), 5000);

    const int fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios raw{};
    QCOMPARE(tcgetattr(fd, &raw), 0);
    cfmakeraw(&raw);
    QCOMPARE(tcsetattr(fd, TCSANOW, &raw), 0);

    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 131 + i / 128) & 0xFF); // every byte value, the control bytes included

    RealClock clock;
    const auto readByte = [fd](qint64 ms) -> std::optional<unsigned char> {
        pollfd in{fd, POLLIN, 0};
        unsigned char byte = 0;
        if (::poll(&in, 1, int(ms)) == 1 && ::read(fd, &byte, 1) == 1)
            return byte;
        return std::nullopt;
    };
    const auto write = [fd](const char *bytes, qint64 count) {
        qint64 done = 0;
        while (done < count) {
            const ssize_t n = ::write(fd, bytes + done, size_t(count - done));
            if (n <= 0)
                break;
            done += n;
        }
        return done;
    };
    qint64 blocksThrough = 0;
    const XmodemResult result = XmodemSend(
        ByteLink{readByte, write, clock}, LineBefore::Quiet, data.constData(), data.size(),
        [&](qint64 done, bool allBlocks) {
            if (allBlocks)
                blocksThrough = done;
        },
        StopToken());
    ::close(fd);
    if (result.end != XmodemEnd::Sent || !socat.waitForFinished(10000))
        socat.kill();
    QCOMPARE(result.end, XmodemEnd::Sent);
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
