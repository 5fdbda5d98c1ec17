#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A board's USB console on a pseudo-terminal (the emulated firmware's, or pico-board-sim's), opened
// raw for as long as the object lives. Every wait ends on what the board prints; its limit only
// bounds a board that has stopped answering, so the waits hold on a busy machine.
class PtyConsole {
public:
    // Everything read is also appended to `heard`, for a failure message.
    PtyConsole(const QString &link, QByteArray &heard);
    ~PtyConsole();
    PtyConsole(const PtyConsole &) = delete;
    PtyConsole &operator=(const PtyConsole &) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    void Write(const QByteArray &bytes);
    // Reads until `done` holds for what was read in this call, or the time is up; `chunk` bounds each
    // read (1: not a byte past what `done` waits for).
    QByteArray ReadUntil(int timeoutMs, const std::function<bool(const QByteArray &)> &done,
                         qsizetype chunk = 4096);
    // What came while nobody listened is read first; then a bare Enter, answered by the prompt, or a
    // Ctrl-C when a program runs and the Enter brings nothing. False when no prompt came.
    bool ReachPrompt();
    // A command line typed at the prompt, and everything the board prints from there up to and with
    // its next prompt: the echo, the answer, the prompt. Empty when no prompt came.
    QByteArray Exchange(const QByteArray &line, int timeoutMs);
    // `command` (an XMODEM RECEIVE) typed at the prompt, then the file at `path` sent by lrzsz's sx,
    // then the prompt brought back. False when sx is missing or failed, or no prompt came.
    bool SendFile(const QByteArray &command, const QString &path);

private:
    QString link_;
    int fd_ = -1;
    QByteArray &heard_;
};

// Every input line of the firmware's editor starts with the prompt and then ESC[?7h (line wrap on).
bool EndsAtPrompt(const QByteArray &bytes);
// The line editor writes " \b" after the 78th, 158th and 238th character of a line to make the
// terminal wrap; an echo is compared without it.
QByteArray Unwrapped(QByteArray bytes);
// The limit of a wait for the board's prompt after a Ctrl-C, an empty line, or a file received.
constexpr int PromptLimitMs = 120000;
