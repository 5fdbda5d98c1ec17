#include "emulated_board.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Every input line of the firmware's editor starts with the prompt and then ESC[?7h (line wrap on).
const QByteArray PromptEnd("> \x1b[?7h");
constexpr char CtrlC = 0x03;

QString BoardFolder()
{
    return qEnvironmentVariable("PICO_EMULATED_BOARD_DIR");
}

bool EndsAtPrompt(const QByteArray &bytes)
{
    return bytes.endsWith(PromptEnd);
}

// The emulator runs as a child of the start script, which has ended: the pid is not ours to wait
// for, so it counts as gone once the process table has no live process of that number.
bool Alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype close = fields.lastIndexOf(')');
    return close >= 0 && fields.mid(close + 2, 1) != "Z";
}

} // namespace

QString EmulatedBoard::MissingReason()
{
    const QString folder = BoardFolder();
    if (folder.isEmpty() || !QFileInfo(folder + "/start").isExecutable())
        return QStringLiteral("the emulated board is not here (expected in ../shared/emulated-board beside "
                              "the source folder)");
    if (QStandardPaths::findExecutable("node").isEmpty())
        return QStringLiteral("node is not installed: the emulated board needs it");
    if (QStandardPaths::findExecutable("python3").isEmpty())
        return QStringLiteral("python3 is not installed: the emulated board needs it");
    return QString();
}

bool EmulatedBoard::Required()
{
    return qEnvironmentVariable("PICO_FIRMWARE_TESTS") == QLatin1String("required");
}

EmulatedBoard::EmulatedBoard(const QString &flashImage)
{
    QStringList arguments{Link(), QStringLiteral("web")};
    if (!flashImage.isEmpty())
        arguments << flashImage;
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(BoardFolder() + "/start", arguments);
    // The script waits up to 60 s for the first prompt; a loaded machine makes the boot slower.
    if (!start.waitForFinished(120000) || start.exitCode() != 0)
        return;
    const QByteArray out = start.readAllStandardOutput();
    const QRegularExpressionMatch pid = QRegularExpression("pid (\\d+)").match(QString::fromLatin1(out));
    if (pid.hasMatch())
        pid_ = pid.captured(1).toLongLong();
}

EmulatedBoard::~EmulatedBoard()
{
    Stop();
}

void EmulatedBoard::Stop()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_t(pid_), SIGTERM);
    QDeadlineTimer deadline(20000);
    while (Alive(pid_) && !deadline.hasExpired())
        QThread::msleep(50);
    if (Alive(pid_))
        ::kill(pid_t(pid_), SIGKILL);
    pid_ = -1;
}

int EmulatedBoard::OpenConsole() const
{
    const int fd = ::open(QFile::encodeName(Link()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
}

QByteArray EmulatedBoard::ReadUntilPrompt(int fd, int timeoutMs, const QByteArray &echo) const
{
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    // A prompt from before the echo (one the board printed while nobody listened) does not count.
    while (!(EndsAtPrompt(got) && got.contains(echo)) && !deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        else
            QThread::msleep(10); // the board is restarting: its console has no reader yet
    }
    return got;
}

static void WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return;
    }
}

QString EmulatedBoard::Ask(const QString &command, int timeoutMs)
{
    const int fd = OpenConsole();
    if (fd < 0)
        return QString();
    WriteAll(fd, "\r");
    if (!EndsAtPrompt(ReadUntilPrompt(fd, 8000, "\r\n"))) {
        WriteAll(fd, QByteArray(1, CtrlC));
        ReadUntilPrompt(fd, 8000, "\r\n");
    }
    const QByteArray echo = command.toLatin1() + "\r\n";
    WriteAll(fd, command.toLatin1() + "\r");
    const QByteArray reply = ReadUntilPrompt(fd, timeoutMs, echo);
    ::close(fd);
    QString text = PlainConsoleText(reply.mid(reply.indexOf(echo) + echo.size()));
    if (text.endsWith(QLatin1String("> ")))
        text.chop(2);
    return text;
}

void EmulatedBoard::Type(const QByteArray &bytes)
{
    const int fd = OpenConsole();
    if (fd < 0)
        return;
    WriteAll(fd, "\r");
    ReadUntilPrompt(fd, 8000, "\r\n");
    WriteAll(fd, bytes);
    // Let the echo drain before the console closes: the board's USB stalls on an unread console.
    QThread::msleep(500);
    ::close(fd);
}

bool EmulatedBoard::ReceiveFile(const QString &name, const QByteArray &content)
{
    if (QStandardPaths::findExecutable("sx").isEmpty())
        return false;
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    const int fd = OpenConsole();
    if (fd < 0)
        return false;
    WriteAll(fd, "\r");
    ReadUntilPrompt(fd, 8000, "\r\n");
    // The receiver's first NAK: the board is listening, and sx starts on it.
    WriteAll(fd, "XMODEM RECEIVE \"" + name.toLatin1() + "\"\r");
    QThread::msleep(300);
    QByteArray echo;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        echo.append(buffer, n);
    QProcess sx;
    sx.setStandardInputFile(Link());
    sx.setStandardOutputFile(Link());
    sx.start(QStringLiteral("sx"), {QStringLiteral("-q"), file.fileName()});
    const bool sent = sx.waitForFinished(300000) && sx.exitCode() == 0;
    const bool prompt = EndsAtPrompt(ReadUntilPrompt(fd, 20000, QByteArray()));
    ::close(fd);
    return sent && prompt;
}

QString PlainConsoleText(const QByteArray &bytes)
{
    QString text = QString::fromLatin1(bytes);
    static const QRegularExpression sequence(QStringLiteral("\x1b\\[[0-9;?]*[A-Za-z]"));
    text.remove(sequence);
    text.remove(QLatin1Char('\r'));
    return text;
}
