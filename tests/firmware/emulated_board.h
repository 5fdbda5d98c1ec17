#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// The board's own firmware (MMBasic for the Pico W) running in an RP2040 emulator, its USB console
// on a pseudo-terminal at Link(): what the tool meets on a real board, short of the Wi-Fi chip. The
// emulated board's start script starts it and prints the emulator's pid; the fixture stops it by
// that pid (SIGTERM, after which the emulator writes its flash image when it was given one).
//
// The emulator runs at about a quarter of real time: a restart takes a few seconds and XMODEM moves
// about 1.2 KB/s.
class EmulatedBoard {
public:
    // Empty when the emulated board can run here, otherwise why not, in one line. The board lives in
    // a folder beside this project's clone (found by CMake), and needs node and python3.
    static QString MissingReason();
    // Set where a skipped firmware test must count as a failure (CI).
    static bool Required();

    // flashImage: a file that keeps the board's flash from one start to the next (a board with a
    // history); without one, every start is a factory-new board.
    explicit EmulatedBoard(const QString &flashImage = QString());
    ~EmulatedBoard();
    EmulatedBoard(const EmulatedBoard &) = delete;
    EmulatedBoard &operator=(const EmulatedBoard &) = delete;

    bool Started() const { return pid_ > 0; }
    QString Link() const { return dir_.filePath("board"); }
    // Stops the emulator and waits until it has gone (and saved its flash image).
    void Stop();

    // A command typed at the board's prompt; the board's answer up to its next prompt, without the
    // echoed command, the prompt, carriage returns and terminal sequences. A Ctrl-C first when the
    // board does not answer a bare Enter with its prompt (a program is running).
    QString Ask(const QString &command, int timeoutMs = 60000);
    // Bytes typed at the console without waiting for anything (a program that runs on).
    void Type(const QByteArray &bytes);
    // A file put on the board's A: drive by XMODEM RECEIVE, sent by lrzsz's sx. False when sx is
    // missing or the board did not come back to its prompt.
    bool ReceiveFile(const QString &name, const QByteArray &content);

private:
    int OpenConsole() const;
    QByteArray ReadUntilPrompt(int fd, int timeoutMs, const QByteArray &echo) const;

    QTemporaryDir dir_;
    qint64 pid_ = -1;
};

// The board's console text as a person reads it: terminal sequences and carriage returns gone.
QString PlainConsoleText(const QByteArray &bytes);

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
