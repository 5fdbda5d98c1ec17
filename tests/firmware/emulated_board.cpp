#include "emulated_board.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Every input line of the firmware's editor starts with the prompt and then ESC[?7h (line wrap on).
const QByteArray PromptEnd("> \x1b[?7h");
// The line editor writes " \b" after the 78th, 158th and 238th character of a line to make the
// terminal wrap; an echo is compared without it.
const QByteArray WrapNudge(" \b");
constexpr char CtrlC = 0x03; // the firmware's break key: stops a running program

// The limits below only bound a board that has stopped answering; a board that answers ends every
// wait at once, however slow the machine makes it.
// The start script waits up to 240 s for the first prompt (a radio board whose stored network is out
// of range is held 30 emulated seconds); this one only bounds a script that hangs.
constexpr int StartLimitMs = 400000;
// SIGTERM makes the emulator save its flash image, which a later start of the same board reads.
constexpr int StopLimitMs = 120000;
// A board at its prompt answers a bare Enter at once; a running program never does, and only time
// tells the two apart. This is many times what the Enter takes on a busy machine.
constexpr int EnterAnswerMs = 20000;
// The board's prompt after a Ctrl-C, an empty line, or a file received.
constexpr int PromptLimitMs = 120000;
// lrzsz's sx moving a small file at the emulator's XMODEM speed (about 1.2 KB/s idle).
constexpr int TransferLimitMs = 300000;

QString BoardFolder()
{
    return qEnvironmentVariable("PICO_EMULATED_BOARD_DIR");
}

bool EndsAtPrompt(const QByteArray &bytes)
{
    return bytes.endsWith(PromptEnd);
}

QByteArray Unwrapped(QByteArray bytes)
{
    return bytes.replace(WrapNudge, QByteArray());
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

void WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, PromptLimitMs) <= 0)
            return;
    }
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

EmulatedBoard::EmulatedBoard(BoardBuild build, const QString &flashImage, const QJsonObject &radioConfig)
{
    QStringList arguments{Link(),
                          build == BoardBuild::Radio ? QStringLiteral("radio") : QStringLiteral("web")};
    if (!flashImage.isEmpty())
        arguments << flashImage;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The emulator records every chunk of console output in its log, with the emulated time.
    environment.insert(QStringLiteral("BOARD_LOG"), dir_.filePath("board.log"));
    environment.insert(QStringLiteral("BOARD_TRACE"), QStringLiteral("1"));
    if (!radioConfig.isEmpty()) {
        // The emulator writes these over the simulated chip's built-in settings before it boots.
        QFile config(dir_.filePath("radio.json"));
        if (!config.open(QIODevice::WriteOnly) || config.write(QJsonDocument(radioConfig).toJson()) < 0)
            return;
        environment.insert(QStringLiteral("FAKERADIO_CONFIG"), config.fileName());
    }
    QProcess start;
    start.setProcessEnvironment(environment);
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(BoardFolder() + "/start", arguments);
    if (!start.waitForFinished(StartLimitMs) || start.exitCode() != 0)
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
    QDeadlineTimer deadline(StopLimitMs);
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

template <typename Done>
QByteArray EmulatedBoard::ReadUntil(int fd, int timeoutMs, Done done, qsizetype chunk)
{
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (done(got))
            return got;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(qBound(qint64(0), deadline.remainingTime(), qint64(100))));
        if (ready <= 0) {
            if (deadline.hasExpired())
                return got;
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, size_t(qMin<qsizetype>(chunk, qsizetype(sizeof buffer))));
        if (n > 0) {
            got.append(buffer, n);
            heard_.append(buffer, n);
        } else if (deadline.hasExpired()) {
            return got;
        } else {
            QThread::msleep(10); // readable, yet nothing came (a hang-up): do not spin on it
        }
    }
}

bool EmulatedBoard::ReachPrompt(int fd)
{
    // Whatever the board printed while nobody listened (start-up lines, a program's output) is read
    // first, so that no prompt from before the Enter counts as its answer.
    ReadUntil(fd, 0, [](const QByteArray &) { return false; });
    WriteAll(fd, "\r");
    if (EndsAtPrompt(ReadUntil(fd, EnterAnswerMs, EndsAtPrompt)))
        return true;
    WriteAll(fd, QByteArray(1, CtrlC));
    if (!EndsAtPrompt(ReadUntil(fd, PromptLimitMs, EndsAtPrompt)))
        return false;
    // A Ctrl-C that met the line editor (the Enter's prompt only came late) stays pending there and
    // would stop the next command at once; the firmware clears it at the prompt after an empty line.
    WriteAll(fd, "\r");
    return EndsAtPrompt(ReadUntil(fd, PromptLimitMs, EndsAtPrompt));
}

QString EmulatedBoard::Ask(const QString &command, int timeoutMs)
{
    heard_.clear();
    const int fd = OpenConsole();
    if (fd < 0)
        return QString();
    const QByteArray echo = command.toLatin1() + "\r\n";
    QByteArray reply;
    if (ReachPrompt(fd)) {
        WriteAll(fd, command.toLatin1() + "\r");
        reply = Unwrapped(ReadUntil(fd, timeoutMs, [&echo](const QByteArray &got) {
            const QByteArray unwrapped = Unwrapped(got);
            return unwrapped.contains(echo) && EndsAtPrompt(unwrapped);
        }));
    }
    ::close(fd);
    const qsizetype at = reply.indexOf(echo);
    if (at < 0 || !EndsAtPrompt(reply))
        return QString();
    QString text = PlainConsoleText(reply.mid(at + echo.size()));
    if (text.endsWith(QLatin1String("> ")))
        text.chop(2);
    return text;
}

void EmulatedBoard::Type(const QByteArray &bytes)
{
    heard_.clear();
    const int fd = OpenConsole();
    if (fd < 0)
        return;
    if (ReachPrompt(fd)) {
        WriteAll(fd, bytes);
        // The console closes only once the echo is read: the board's USB stalls on an unread console.
        // The line editor echoes Enter as CR LF.
        QByteArray echo = bytes;
        echo.replace("\r", "\r\n");
        ReadUntil(fd, PromptLimitMs,
                  [&echo](const QByteArray &got) { return Unwrapped(got).contains(echo); });
    }
    ::close(fd);
}

bool EmulatedBoard::ReceiveFile(const QString &name, const QByteArray &content)
{
    heard_.clear();
    if (QStandardPaths::findExecutable("sx").isEmpty())
        return false;
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    const int fd = OpenConsole();
    if (fd < 0)
        return false;
    if (!ReachPrompt(fd)) {
        ::close(fd);
        return false;
    }
    const QByteArray command = "XMODEM RECEIVE \"" + name.toLatin1() + "\"";
    WriteAll(fd, command + "\r");
    // The echo is read a byte at a time: the receiver's first NAK follows it, and sx starts on that.
    const QByteArray echo = command + "\r\n";
    const auto echoed = [&echo](const QByteArray &got) { return got.endsWith(echo); };
    if (!echoed(ReadUntil(fd, PromptLimitMs, echoed, 1))) {
        ::close(fd);
        return false;
    }
    QProcess sx;
    sx.setStandardInputFile(Link());
    sx.setStandardOutputFile(Link());
    sx.start(QStringLiteral("sx"), {QStringLiteral("-q"), file.fileName()});
    const bool sent = sx.waitForFinished(TransferLimitMs) && sx.exitCode() == 0;
    // sx may have read the prompt that follows the last ACK; a bare Enter brings another.
    WriteAll(fd, "\r");
    const bool prompt = EndsAtPrompt(ReadUntil(fd, PromptLimitMs, EndsAtPrompt));
    ::close(fd);
    return sent && prompt;
}

QString EmulatedBoard::Heard() const
{
    QString text;
    for (const char byte : heard_) {
        const uchar c = uchar(byte);
        if (c == '\r')
            text += QLatin1String("\\r");
        else if (c == '\n')
            text += QLatin1String("\\n");
        else if (c == 0x1b)
            text += QLatin1String("\\e");
        else if (c < 0x20 || c >= 0x7f)
            text += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(char(c));
    }
    return text;
}

QByteArray EmulatedBoard::Output()
{
    QFile trace(dir_.filePath("board.log"));
    if (!trace.open(QIODevice::ReadOnly) || !trace.seek(traceRead_))
        return output_;
    // Lines "[real s] OUT v=<emulated s> <the chunk as a JSON string of Latin-1 characters>"; a line
    // still being written is left for the next call.
    const QByteArray text = trace.readAll();
    const qsizetype end = text.lastIndexOf('\n') + 1;
    traceRead_ += end;
    for (const QByteArray &line : text.left(end).split('\n')) {
        const qsizetype out = line.indexOf("] OUT v=");
        const qsizetype chunk = line.indexOf(' ', out + 8);
        if (out < 0 || chunk < 0)
            continue;
        const QJsonArray parsed = QJsonDocument::fromJson("[" + line.mid(chunk + 1) + "]").array();
        output_ += parsed.at(0).toString().toLatin1();
    }
    return output_;
}

bool EmulatedBoard::AwaitOutput(const std::function<bool(const QByteArray &)> &seen, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!seen(Output())) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100); // the record is a file: looked at again a little later
    }
    return true;
}

QString PlainConsoleText(const QByteArray &bytes)
{
    QString text = QString::fromLatin1(bytes);
    static const QRegularExpression sequence(QStringLiteral("\x1b\\[[0-9;?]*[A-Za-z]"));
    text.remove(sequence);
    text.remove(QLatin1Char('\r'));
    return text;
}
