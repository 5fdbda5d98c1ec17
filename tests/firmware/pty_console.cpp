#include "pty_console.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QByteArray PromptEnd("> \x1b[?7h");
const QByteArray WrapNudge(" \b");
constexpr char CtrlC = 0x03; // the firmware's break key: stops a running program
// A board at its prompt answers a bare Enter at once; a running program never does, and only time
// tells the two apart. This is many times what the Enter takes on a busy machine.
constexpr int EnterAnswerMs = 20000;
// lrzsz's sx moving a small file at the emulator's XMODEM speed (about 1.2 KB/s idle).
constexpr int TransferLimitMs = 300000;

} // namespace

bool EndsAtPrompt(const QByteArray &bytes)
{
    return bytes.endsWith(PromptEnd);
}

QByteArray Unwrapped(QByteArray bytes)
{
    return bytes.replace(WrapNudge, QByteArray());
}

PtyConsole::PtyConsole(const QString &link, QByteArray &heard) : link_(link), heard_(heard)
{
    fd_ = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        return;
    termios tio{};
    if (::tcgetattr(fd_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
}

PtyConsole::~PtyConsole()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void PtyConsole::Write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, PromptLimitMs) <= 0)
            return;
    }
}

QByteArray PtyConsole::ReadUntil(int timeoutMs, const std::function<bool(const QByteArray &)> &done,
                                 qsizetype chunk)
{
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (done(got))
            return got;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(qBound(qint64(0), deadline.remainingTime(), qint64(100))));
        if (ready <= 0) {
            if (deadline.hasExpired())
                return got;
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, size_t(qMin<qsizetype>(chunk, qsizetype(sizeof buffer))));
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

bool PtyConsole::ReachPrompt()
{
    // Whatever the board printed while nobody listened (start-up lines, a program's output) is read
    // first, so that no prompt from before the Enter counts as its answer.
    ReadUntil(0, [](const QByteArray &) { return false; });
    Write("\r");
    if (EndsAtPrompt(ReadUntil(EnterAnswerMs, EndsAtPrompt)))
        return true;
    Write(QByteArray(1, CtrlC));
    if (!EndsAtPrompt(ReadUntil(PromptLimitMs, EndsAtPrompt)))
        return false;
    // A Ctrl-C that met the line editor (the Enter's prompt only came late) stays pending there and
    // would stop the next command at once; the firmware clears it at the prompt after an empty line.
    Write("\r");
    return EndsAtPrompt(ReadUntil(PromptLimitMs, EndsAtPrompt));
}

QByteArray PtyConsole::Exchange(const QByteArray &line, int timeoutMs)
{
    const QByteArray echo = line + "\r\n";
    Write(line + "\r");
    const QByteArray reply = ReadUntil(timeoutMs, [&echo](const QByteArray &got) {
        const QByteArray unwrapped = Unwrapped(got);
        return unwrapped.contains(echo) && EndsAtPrompt(unwrapped);
    });
    return EndsAtPrompt(Unwrapped(reply)) ? reply : QByteArray();
}

bool PtyConsole::SendFile(const QByteArray &command, const QString &path)
{
    if (QStandardPaths::findExecutable("sx").isEmpty())
        return false;
    Write(command + "\r");
    // The echo is read a byte at a time: the receiver's first NAK follows it, and sx starts on that.
    const QByteArray echo = command + "\r\n";
    const auto echoed = [&echo](const QByteArray &got) { return got.endsWith(echo); };
    if (!echoed(ReadUntil(PromptLimitMs, echoed, 1)))
        return false;
    QProcess sx;
    sx.setStandardInputFile(link_);
    sx.setStandardOutputFile(link_);
    sx.start(QStringLiteral("sx"), {QStringLiteral("-q"), path});
    const bool sent = sx.waitForFinished(TransferLimitMs) && sx.exitCode() == 0;
    // sx may have read the prompt that follows the last ACK, or left it: the bare Enter's own answer
    // (its echo, then a prompt) ends the wait either way.
    Write("\r");
    const auto entered = [](const QByteArray &got) { return got.endsWith("\r\n" + PromptEnd); };
    return sent && entered(ReadUntil(PromptLimitMs, entered));
}
