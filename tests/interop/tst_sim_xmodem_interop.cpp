// The simulated board's XMODEM receiver against lrzsz's sender `sx`, over the pty that
// pico-board-sim serves: if the model is wrong about the protocol, a real sender finds out.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr char Padding = 0x1A; // lrzsz fills the last 128-byte block with Ctrl-Z

// A file that is absent or holds incomplete JSON gives an empty object, whose "transfers" reads as
// 0, so the caller can poll while the board is still writing.
QJsonObject ReadState(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Types the command on the board's console and reads its echo line, leaving the receiver's first
// ask (NAK or "C") in the pty for the sender.
bool TypeCommand(const QString &link, const QByteArray &command)
{
    const int fd = open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    termios settings{};
    tcgetattr(fd, &settings);
    // Raw mode stops the terminal layer from echoing input, translating CR and LF or holding bytes
    // back until a line is complete.
    cfmakeraw(&settings);
    tcsetattr(fd, TCSANOW, &settings);
    const QByteArray line = command + "\r";
    bool ok = write(fd, line.constData(), size_t(line.size())) == line.size();
    QByteArray echo;
    // One byte per read, so that reading ends exactly at the echo's line end; a larger read could
    // swallow the receiver's first ask. Each byte has 2 s to arrive, and a timeout clears `ok`,
    // which ends the loop and fails the call.
    while (ok && !echo.endsWith("\r\n")) {
        pollfd p{fd, POLLIN, 0};
        char byte = 0;
        ok = poll(&p, 1, 2000) == 1 && read(fd, &byte, 1) == 1;
        echo.append(byte);
    }
    close(fd);
    return ok && echo == command + "\r\n";
}
} // namespace

class TestSimXmodemInterop : public QObject {
    Q_OBJECT

private slots:
    void sxToBoard_data();
    void sxToBoard();
};

void TestSimXmodemInterop::sxToBoard_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("size");
    QTest::newRow("checksum, last block padded") << "nak" << 1000;
    QTest::newRow("CRC-16, last block padded") << "crc" << 1000;
    QTest::newRow("CRC-16, whole blocks") << "crc" << 512;
}

// The order matters: the link must exist before the command is typed, and the receiver must be
// waiting before sx starts. TypeCommand closes its descriptor first, so sx alone reads the
// receiver's answers.
void TestSimXmodemInterop::sxToBoard()
{
    QFETCH(QString, mode);
    QFETCH(int, size);
    const QString sx = QStandardPaths::findExecutable("sx");
    if (sx.isEmpty())
        QSKIP("lrzsz's sx is not installed (apt-get install lrzsz)");
    const QString binDir = qEnvironmentVariable("PICO_BIN_DIR");
    QVERIFY2(!binDir.isEmpty(), "PICO_BIN_DIR is not set");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath("port");
    const QString stateFile = dir.filePath("state.json");
    QByteArray data(size, '\0');
    // Seeded with the size, so a row sends the same bytes on every run and a failure can be
    // repeated.
    QRandomGenerator generator(size);
    for (char &byte : data)
        byte = char(generator.bounded(256));
    QFile source(dir.filePath("f.bin"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(data);
    source.close();

    QProcess board;
    board.start(binDir + "/pico-board-sim", {"--link", link, "--xmodem", mode, "--state", stateFile});
    QVERIFY(board.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(link), 3000);
    QVERIFY(TypeCommand(link, R"(XMODEM RECEIVE "f.bin")"));

    QProcess sender;
    sender.setWorkingDirectory(dir.path());
    // sx speaks the protocol on its standard input and output, so both are the board's link.
    sender.setStandardInputFile(link);
    sender.setStandardOutputFile(link);
    sender.start(sx, {"-X", "-b", "f.bin"});
    QVERIFY(sender.waitForFinished(15000));
    QVERIFY2(sender.exitCode() == 0, sender.readAllStandardError().constData());

    // The board is a separate process and may record the transfer a little after sx has exited.
    QTRY_COMPARE_WITH_TIMEOUT(ReadState(stateFile).value("transfers").toInt(), 1, 3000);
    const QJsonObject state = ReadState(stateFile);
    QByteArray expected = data;
    // 1000 % 128 is 104, so 24 bytes are added to make 1024; for 512 the outer % 128 turns 128
    // into 0, and nothing is added.
    expected.append(QByteArray((128 - size % 128) % 128, Padding));
    QCOMPARE(QByteArray::fromBase64(state["fileContents"].toObject()["f.bin"].toString().toLatin1()),
             expected);
    QCOMPARE(state["files"].toObject()["f.bin"].toInt(), expected.size());

    board.terminate();
    QVERIFY(board.waitForFinished(3000));
    QCOMPARE(board.exitCode(), 0);
    // exists() follows a symlink and is false for a dangling one, so isSymLink() is needed to
    // notice a link left behind.
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(TestSimXmodemInterop)
#include "tst_sim_xmodem_interop.moc"
