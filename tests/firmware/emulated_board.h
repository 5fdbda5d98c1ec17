#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>

struct ProgramRun;

// Which firmware image the emulated board runs.
enum class BoardBuild {
    Web,   // the Pico W build, with no Wi-Fi chip: WEB SCAN fails and the board never joins
    Radio, // the same build with a simulated Wi-Fi chip: networks to scan and join, DHCP
};

// The board's own firmware (MMBasic for the Pico W) running in an RP2040 emulator, its USB console
// on a pseudo-terminal at Link(). The emulated board's start script starts it and prints the
// emulator's pid; the fixture stops it by that pid (SIGTERM, after which the emulator writes its
// flash image when it was given one).
//
// The emulator runs at about a quarter of real time on an idle machine, far slower on a busy one, so
// nothing here waits a fixed time for the board: every wait ends on what the board prints, and its
// limit only bounds a board that has stopped answering.
class EmulatedBoard {
public:
    // Empty when the emulated board can run here, otherwise why not, in one line. The board lives in
    // a folder beside this project's clone (found by CMake), and needs node and python3.
    static QString MissingReason();
    // Set where a skipped firmware test must count as a failure (CI).
    static bool Required();
    // Empty when a host can be put on the simulated radio's network here (the emulated board's
    // hostlink.py: root, a private network namespace with a TAP device), otherwise why not.
    static QString HostLinkMissingReason();
    // A program of the tool's run on the simulated network, as a computer on the board's Wi-Fi network
    // (192.168.4.2) with no other way out: the board's frames over its host link at `port`.
    // `pico-wifi-setup-cli send` to this board with these options, the password on standard input.
    ProgramRun Send(const QStringList &options, const QString &password) const;
    static ProgramRun RunOnHostLink(int port, const QString &program, const QStringList &arguments,
                                    const QByteArray &input = {}, int timeoutMs = 600000);

    // flashImage: a file that keeps the board's flash from one start to the next (a board with a
    // history); without one, every start is a factory-new board. radioConfig (Radio only): the
    // simulated chip's settings that differ from its built-in ones (networks, lease, timings), as the
    // emulated board's README names them.
    // hostLinkPort (Radio only, 0 for none): the UDP port on 127.0.0.1 over which the simulated chip
    // passes the frames that are not for its access point, for RunOnHostLink.
    explicit EmulatedBoard(BoardBuild build, const QString &flashImage = QString(),
                           const QJsonObject &radioConfig = QJsonObject(), int hostLinkPort = 0);
    ~EmulatedBoard();
    EmulatedBoard(const EmulatedBoard &) = delete;
    EmulatedBoard &operator=(const EmulatedBoard &) = delete;

    bool Started() const { return pid_ > 0; }
    QString Link() const { return dir_.filePath("board"); }
    // Stops the emulator and waits until it has gone (and saved its flash image).
    void Stop();

    // A command typed at the board's prompt; the board's answer up to its next prompt, without the
    // echoed command, the prompt, carriage returns and terminal sequences. A Ctrl-C first when the
    // board does not answer a bare Enter with its prompt (a program is running). Empty when the echo
    // of the command or the prompt after it did not come: Heard() then tells what did.
    QString Ask(const QString &command, int timeoutMs = 300000);
    // Bytes typed at the console, then their echo waited for, without waiting for anything more (a
    // program that runs on).
    void Type(const QByteArray &bytes);
    // A file put on the board's A: drive by XMODEM RECEIVE, sent by lrzsz's sx. False when sx is
    // missing or the board did not come back to its prompt.
    bool ReceiveFile(const QString &name, const QByteArray &content);

    // Everything the console printed during the last Ask, Type or ReceiveFile, control bytes written
    // out, for a failure message.
    QString Heard() const;

    // Everything the board has printed on its console since it started, whoever read it (the
    // emulator's own record): what it says while the tool holds the console.
    QByteArray Output();
    // Waits until `seen` holds for Output(); false when the limit came first.
    bool AwaitOutput(const std::function<bool(const QByteArray &)> &seen, int timeoutMs);

private:
    // The last `lines` lines of the emulator's log: console chunks both ways, flash and radio events.
    QByteArray LogTail(int lines) const;

    QTemporaryDir dir_;
    qint64 pid_ = -1;
    QByteArray heard_;
    qint64 traceRead_ = 0; // how much of the emulator's console record Output() has taken in
    QByteArray output_;
};

// The board's console text as a person reads it: terminal sequences and carriage returns gone.
QString PlainConsoleText(const QByteArray &bytes);

// The board's answer to `command` compared with `expected`; on a difference the failure shows both and
// everything the console printed meanwhile.
#define COMPARE_BOARD_ANSWER(board, command, expected)                                                       \
    do {                                                                                                     \
        const QString answer_ = (board).Ask(command);                                                        \
        const QString expected_ = (expected);                                                                \
        QVERIFY2(answer_ == expected_, qPrintable(QStringLiteral("%1 answered \"%2\", expected \"%3\"; "     \
                                                                 "the console printed: %4")                  \
                                                      .arg(command, answer_, expected_, (board).Heard())));  \
    } while (false)

// At the start of every firmware test: skipped with the reason where the emulated board cannot run,
// failed instead where it must (CI).
#define REQUIRE_EMULATED_BOARD()                                                                             \
    do {                                                                                                     \
        const QString missing = EmulatedBoard::MissingReason();                                              \
        if (!missing.isEmpty() && EmulatedBoard::Required())                                                 \
            QFAIL(qPrintable(missing + ", and PICO_FIRMWARE_TESTS=required"));                               \
        if (!missing.isEmpty())                                                                              \
            QSKIP(qPrintable(missing + ": firmware tests skipped"));                                         \
    } while (false)
