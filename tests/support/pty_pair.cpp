/*
 * Opens a pseudo-terminal pair and moves bytes through its master end, which is non-blocking, with
 * poll() doing the waiting. The slave is closed again after setup, and the tool opens it by path.
 * A master_ of -1 marks the pair as invalid or closed, and Send and Receive then do nothing.
 */
#include "pty_pair.h"

#include <QElapsedTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#ifdef Q_OS_MACOS
#include <util.h>
#else
#include <pty.h>
#endif
#endif

#ifdef Q_OS_UNIX

PtyPair::PtyPair()
{
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        // IsValid() and the destructor go by this value, so a failed open must leave it at -1.
        master_ = -1;
        return;
    }
    // Raw on the slave side, so no line discipline echoes or translates the bytes in between.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::close(slave);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    slavePath_ = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair()
{
    CloseMaster();
}

void PtyPair::Send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        // The terminal may take only part of the block, so done moves on by what was really
        // written.
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // When nothing could be written, waits up to 100 ms for room and then gives up, leaving
        // the rest unsent.
        pollfd p{master_, POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0)
            return;
    }
}

QByteArray PtyPair::Receive(int milliseconds, const QByteArray &until)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (master_ >= 0) {
        // Worked out anew each round, so that bytes trickling in can't stretch the wait beyond the
        // given total.
        const qint64 rest = milliseconds - timer.elapsed();
        if (rest <= 0 || (!until.isEmpty() && got.contains(until)))
            break;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, int(rest)) <= 0)
            break;
        char buffer[512];
        // Bytes that arrive in the same read behind `until` are kept, so the result can run past
        // it.
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        else if (n == 0 || errno != EAGAIN)
            ::usleep(1000); // the slave is not open yet (EIO): nothing to read
    }
    return got;
}

void PtyPair::CloseMaster()
{
    if (master_ >= 0)
        ::close(master_);
    // Makes a second call harmless, as when the destructor follows an explicit CloseMaster.
    master_ = -1;
}

#else // no pseudo-terminals: the pair stays invalid and the tests that need one skip

PtyPair::PtyPair() {}
PtyPair::~PtyPair() {}
void PtyPair::Send(const QByteArray &) {}
QByteArray PtyPair::Receive(int, const QByteArray &)
{
    return {};
}
void PtyPair::CloseMaster() {}

#endif
