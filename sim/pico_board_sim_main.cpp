// pico-board-sim: the simulated MMBasic board served on a pseudo-terminal in real time, so the tool
// (or a terminal program) can open it like a USB serial port.
//
//   pico-board-sim --link PATH [--preset new|files|running|configured] [--xmodem nak|crc]
//                  [--restart-ms N] [--state FILE]
//   pico-board-sim --version
//
// PATH is a symlink kept pointing at the current pty. A restart of the board closes the pty and
// removes the link, so the port really goes away; a new pty appears restartMs later. After every
// command and transfer the board's state is written to FILE as JSON. SIGINT or SIGTERM ends it.
#include "sim/board_state_json.h"
#include "sim/simulated_board.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

class SteadyClock : public Clock {
public:
    SteadyClock() { timer_.start(); }
    qint64 Now() const override { return timer_.elapsed(); }
    void Sleep(qint64 milliseconds) override
    {
        if (milliseconds > 0)
            usleep(useconds_t(milliseconds * 1000));
    }

private:
    QElapsedTimer timer_;
};

struct Arguments {
    QString link;
    QString stateFile;
    SimulatedBoard::Preset preset = SimulatedBoard::Preset::New;
    XmodemReceiver::Mode xmodemMode = XmodemReceiver::Mode::Checksum;
    qint64 restartMs = 3000;
};

int Usage()
{
    std::fprintf(stderr, "usage: pico-board-sim --link PATH [--preset new|files|running|configured] "
                         "[--xmodem nak|crc] [--restart-ms N] [--state FILE]\n"
                         "       pico-board-sim --version\n");
    return 2;
}

bool ParseArguments(int argc, char **argv, Arguments &args)
{
    for (int i = 1; i < argc; ++i) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        if (i + 1 >= argc)
            return false;
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (option == "--link") {
            args.link = value;
        } else if (option == "--state") {
            args.stateFile = value;
        } else if (option == "--preset") {
            if (value == "new")
                args.preset = SimulatedBoard::Preset::New;
            else if (value == "files")
                args.preset = SimulatedBoard::Preset::Files;
            else if (value == "running")
                args.preset = SimulatedBoard::Preset::Running;
            else if (value == "configured")
                args.preset = SimulatedBoard::Preset::Configured;
            else
                return false;
        } else if (option == "--xmodem") {
            if (value != "nak" && value != "crc")
                return false;
            args.xmodemMode = value == "crc" ? XmodemReceiver::Mode::Crc : XmodemReceiver::Mode::Checksum;
        } else if (option == "--restart-ms") {
            bool ok = false;
            args.restartMs = value.toLongLong(&ok);
            if (!ok || args.restartMs < 0)
                return false;
        } else {
            return false;
        }
    }
    return !args.link.isEmpty();
}

// One pseudo-terminal: the master side is ours, the slave side is the "USB port" the link names.
class PtyPort {
public:
    bool Create(const QString &link)
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            Close();
            return false;
        }
        // Raw at once: with the default line discipline, bytes sent before the tool sets up its side
        // come back echoed and with CR turned into LF.
        termios settings{};
        tcgetattr(master_, &settings);
        cfmakeraw(&settings);
        tcsetattr(master_, TCSANOW, &settings);
        const QByteArray slave = ptsname(master_);
        // Point the link at the new pty in one step, so a reader never sees a missing or stale link.
        const QByteArray linkPath = QFile::encodeName(link);
        const QByteArray temporary = linkPath + ".new";
        unlink(temporary.constData());
        if (symlink(slave.constData(), temporary.constData()) != 0 ||
            rename(temporary.constData(), linkPath.constData()) != 0) {
            std::perror("pico-board-sim: symlink");
            Close();
            return false;
        }
        link_ = linkPath;
        return true;
    }

    void Close()
    {
        if (!link_.isEmpty())
            unlink(link_.constData());
        link_.clear();
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }

    bool IsOpen() const { return master_ >= 0; }
    int Master() const { return master_; }

    // Linux reports a hang-up on the master while no process has the slave open.
    bool SlaveHeld() const
    {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 0) < 0)
            return false;
        return !(fd.revents & POLLHUP);
    }

private:
    int master_ = -1;
    QByteArray link_;
};

void SaveState(const SimulatedBoard &board, const QString &path)
{
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(BoardStateJson(board));
    file.commit();
}

// Bytes from the tool go to the board; what the board has ready goes back to the tool.
void Pump(SimulatedBoard &board, PtyPort &pty, quint64 connection)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pty.Master(), buffer, sizeof buffer);
        if (n <= 0)
            break; // EAGAIN: nothing more; EIO: the tool closed its side, seen on the next round
        board.Write(connection, buffer, n);
        if (!board.ConnectionAlive(connection))
            return;
    }
    qint64 ready = board.Available(connection);
    while (ready > 0) {
        const qint64 n = board.Read(connection, buffer, std::min<qint64>(ready, sizeof buffer));
        qint64 done = 0;
        while (done < n) {
            const ssize_t w = write(pty.Master(), buffer + done, size_t(n - done));
            if (w > 0) {
                done += w;
            } else if (w < 0 && errno == EAGAIN) {
                pollfd fd{pty.Master(), POLLOUT, 0};
                poll(&fd, 1, 5);
            } else {
                return; // the tool's side went away; the rest is dropped, as USB would
            }
        }
        ready = board.Available(connection);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("pico-board-sim %s\n", PICO_VERSION);
        return 0;
    }
    Arguments args;
    if (!ParseArguments(argc, argv, args))
        return Usage();

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGPIPE, SIG_IGN);

    SteadyClock clock;
    SimulatedBoard board(clock, args.preset);
    board.knobs.xmodemMode = args.xmodemMode;
    board.knobs.restartMs = args.restartMs;

    PtyPort pty;
    quint64 connection = 0;
    quint64 savedVersion = ~quint64(0);
    while (!stopRequested) {
        board.Advance();
        const bool present = board.PortPresent();
        if (!present && pty.IsOpen()) {
            pty.Close(); // the board restarts: its USB port is gone
            connection = 0;
        }
        if (present && !pty.IsOpen()) {
            if (!pty.Create(args.link))
                return 1;
            std::printf("pico-board-sim: board on %s\n", ptsname(pty.Master()));
            std::fflush(stdout);
        }
        if (pty.IsOpen()) {
            const bool held = pty.SlaveHeld();
            if (held && !board.ConnectionAlive(connection))
                connection = board.Connect();
            if (!held && connection != 0) {
                board.Close(connection);
                connection = 0;
            }
            if (board.ConnectionAlive(connection))
                Pump(board, pty, connection);
        }
        if (board.StateVersion() != savedVersion) {
            savedVersion = board.StateVersion();
            SaveState(board, args.stateFile);
        }
        // Wake for the tool's bytes or the board's next event; while no one holds the port, the
        // master reports a hang-up at once, so poll only on a short timer then.
        qint64 wait = 5;
        const qint64 next = board.NextEventTime();
        if (next >= 0)
            wait = std::clamp<qint64>(next - clock.Now(), 0, wait);
        if (board.ConnectionAlive(connection)) {
            pollfd fd{pty.Master(), POLLIN, 0};
            poll(&fd, 1, int(wait));
        } else {
            clock.Sleep(std::max<qint64>(wait, 1));
        }
    }
    pty.Close();
    SaveState(board, args.stateFile);
    return 0;
}
