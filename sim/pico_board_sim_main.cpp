// pico-board-sim: the simulated MMBasic board served on a pseudo-terminal in real time, so the tool
// (or a terminal program) can open it like a USB serial port.
//
//   pico-board-sim --link PATH [--preset NAME] [--state FILE] [knobs]   (--help lists them)
//   pico-board-sim --version
//
// The XMODEM receiver is the firmware's: checksums only (asked with NAK), unless --xmodem crc asks
// with "C" for a test of a sender's CRC side. --refuse-block NAKs that block (1 = first) of the
// file NAME TIMES times over all its transfers (repeatable; an empty NAME is program memory).
// PATH is a symlink kept pointing at the current pty. A restart of the board closes the pty and
// removes the link, so the port really goes away; a new pty appears restartMs later. After every
// command and transfer the board's state is written to FILE as JSON; a FILE that exists at the start
// is loaded first, so a saved board comes back as it was. SIGINT or SIGTERM ends it.
#include "sim/board_sim_options.h"
#include "sim/board_state_json.h"
#include "sim/page_server.h"
#include "sim/simulated_board.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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

int Usage()
{
    std::fprintf(stderr, "usage: pico-board-sim --link PATH [--preset NAME] [--state FILE] [knobs]; "
                         "--help lists them\n"
                         "       pico-board-sim --version\n");
    return 2;
}

// The link is ours to replace only when it is a symlink (or nothing yet): a file the user keeps
// there must not be lost to a typing mistake.
bool LinkPathFree(const QString &link)
{
    struct stat info {};
    if (lstat(QFile::encodeName(link).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISLNK(info.st_mode);
}

bool LoadStateFile(SimulatedBoard &board, const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return true;
    QFile file(path);
    QString error;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else if (LoadBoardState(board, file.readAll(), error))
        return true;
    std::fprintf(stderr, "pico-board-sim: cannot load the state file %s: %s (the file is left as it is)\n",
                 qPrintable(path), qPrintable(error));
    return false;
}

// What the board holds beyond its preset: files of given sizes, flash slots, a program in memory.
bool ApplyHoldings(SimulatedBoard &board, const BoardSimArguments &args)
{
    for (const auto &file : args.sizedFiles)
        board.files[file.first] = QByteArray(file.second, ' ');
    for (const auto &slot : args.slotArgs)
        board.flashSlots[size_t(slot.first - 1)] = (slot.second + "\r\nPrint \"slot\"\r\n").toLatin1();
    if (args.typedProgram)
        board.programMemory = (QString(*args.typedProgram).replace("\\n", "\r\n") + "\r\n").toLatin1();
    if (!args.programFile.isEmpty() && !board.LoadProgramFromFile(args.programFile)) {
        std::fprintf(stderr, "pico-board-sim: --program-file %s: no such file on the board, or too big\n",
                     qPrintable(args.programFile));
        return false;
    }
    return true;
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
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    BoardSimArguments args;
    switch (ParseBoardSimArguments(arguments, args)) {
    case BoardSimParse::Version:
        std::printf("pico-board-sim %s\n", PICO_VERSION);
        return 0;
    case BoardSimParse::Help:
        std::fputs(BoardSimHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case BoardSimParse::BadUsage:
        return Usage();
    case BoardSimParse::Run:
        break;
    }
    if (!LinkPathFree(args.link)) {
        std::fprintf(stderr, "pico-board-sim: %s exists and is not a symlink; it is not replaced\n",
                     qPrintable(args.link));
        return 1;
    }

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGPIPE, SIG_IGN);

    SteadyClock clock;
    SimulatedBoard board(clock, args.preset, args.knobs);
    if (!LoadStateFile(board, args.stateFile))
        return 1;
    if (!ApplyHoldings(board, args))
        return 1;

    PageServer webServer;
    if (args.webPage != BoardSimArguments::WebPage::None) {
        if (!webServer.Open(args.webPage == BoardSimArguments::WebPage::Serve)) {
            std::perror("pico-board-sim: web server port");
            return 1;
        }
        board.ServeWebOn(webServer.Port());
    }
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
        webServer.Serve([&board] {
            board.Advance();
            return board.WebServerAnswer();
        });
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
