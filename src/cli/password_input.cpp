#include "password_input.h"

#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#define PICO_ISATTY _isatty
#define PICO_FILENO _fileno
#else
#include <termios.h>
#include <unistd.h>
#define PICO_ISATTY isatty
#define PICO_FILENO fileno
#endif

namespace {

volatile std::sig_atomic_t promptInterrupted = 0;

extern "C" void OnPromptInterrupt(int)
{
    promptInterrupted = 1;
}

// While the prompt waits, Ctrl-C ends the read (no restart of the read call) instead of the
// program, so the terminal gets its echo back before anything else happens.
class InterruptEndsRead {
public:
    InterruptEndsRead()
    {
        promptInterrupted = 0;
#ifdef Q_OS_WIN
        previous_ = std::signal(SIGINT, OnPromptInterrupt);
#else
        // The struct keyword is needed because a function has the same name.
        struct sigaction action {};
        action.sa_handler = OnPromptInterrupt;
        sigemptyset(&action.sa_mask);
        // Leaving out SA_RESTART makes the waiting read fail on the signal, so ReadLine returns
        // false instead of waiting on.
        action.sa_flags = 0;
        sigaction(SIGINT, &action, &previous_);
#endif
    }
    ~InterruptEndsRead()
    {
#ifdef Q_OS_WIN
        std::signal(SIGINT, previous_);
#else
        sigaction(SIGINT, &previous_, nullptr);
#endif
    }

private:
#ifdef Q_OS_WIN
    void (*previous_)(int) = nullptr;
#else
    struct sigaction previous_ {};
#endif
};

#ifdef Q_OS_WIN
// A line typed at a Windows console, read as the UTF-16 the console holds, so a password with an
// accent reaches the board as the UTF-8 it is, whatever the console's code page. False at the end
// of input (Ctrl-Z) or when Ctrl-C ended the read (then noted as interrupted).
bool ReadConsoleLine(HANDLE console, QString &line)
{
    line.clear();
    for (;;) {
        wchar_t buffer[256];
        DWORD got = 0;
        // Ctrl-C ends the read with nothing (or an aborted one), which can come before the handler
        // that notes it has run on its own thread.
        if (!ReadConsoleW(console, buffer, DWORD(std::size(buffer)), &got, nullptr) || got == 0) {
            promptInterrupted = 1;
            return false;
        }
        line += QString::fromWCharArray(buffer, int(got));
        if (line.endsWith(QLatin1Char('\n'))) {
            line.chop(line.endsWith(QLatin1String("\r\n")) ? 2 : 1);
            return true;
        }
        if (line.startsWith(QChar(0x1A))) // Ctrl-Z at the start of the line: the end of input
            return false;
    }
}
#endif

bool ReadLine(QString &line)
{
#ifdef Q_OS_WIN
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode))
        return ReadConsoleLine(input, line);
#endif
    std::string text;
    if (!std::getline(std::cin, text))
        return false;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    line = QString::fromStdString(text);
    return true;
}

// Echo off for as long as it lives.
class EchoOff {
public:
    EchoOff()
    {
#ifdef Q_OS_WIN
        handle_ = GetStdHandle(STD_INPUT_HANDLE);
        ok_ = GetConsoleMode(handle_, &saved_) && SetConsoleMode(handle_, saved_ & ~ENABLE_ECHO_INPUT);
#else
        ok_ = tcgetattr(STDIN_FILENO, &saved_) == 0;
        if (ok_) {
            // The change goes into a copy, so saved_ keeps the settings to go back to.
            termios quiet = saved_;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also drops what was typed but not yet read, so keys pressed before the
            // prompt don't end up in the password.
            ok_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
#endif
    }
    ~EchoOff()
    {
        // If the echo was never switched off there is nothing to restore, and saved_ may hold no
        // real settings.
        if (!ok_)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(handle_, saved_);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
#endif
    }
    bool Ok() const
    {
        return ok_;
    }

private:
    bool ok_ = false;
#ifdef Q_OS_WIN
    HANDLE handle_;
    DWORD saved_ = 0;
#else
    termios saved_{};
#endif
};

} // namespace

bool IsTerminal(FILE *stream)
{
    return PICO_ISATTY(PICO_FILENO(stream)) != 0;
}

bool ReadPasswordFromStdin(QString &password)
{
    return ReadLine(password);
}

bool PromptForPassword(const QString &prompt, QString &password)
{
    if (!IsTerminal(stdin))
        return false;
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    // Declared before the echo guard so that it is destroyed after it: a Ctrl-C while the echo is
    // coming back still only sets the flag.
    InterruptEndsRead interruptible;
    EchoOff echoOff;
    if (!echoOff.Ok())
        return false;
    if (!ReadLine(password))
        password.clear(); // Ctrl-D: no password given; the form's rules say what is missing
    // A failed read leaves cin in an error state in which every later read would fail at once.
    std::cin.clear();
    // With echo off the user's Enter did not show, so the line is ended here.
    std::fputc('\n', stderr);
    return true;
}

bool PromptWasInterrupted()
{
    return promptInterrupted != 0;
}

bool AskYesNo(const QString &question)
{
    std::fputs(question.toUtf8().constData(), stderr);
    std::fflush(stderr);
    InterruptEndsRead interruptible;
    QString answer;
    if (!ReadLine(answer)) {
        std::cin.clear();
        // The C stream keeps an end-of-file mark of its own, apart from the one in cin.
        std::clearerr(stdin);
        if (promptInterrupted)
            std::fputc('\n', stderr); // the "Stopped" line goes below the question, not after it
        return false;
    }
    answer = answer.trimmed().toLower();
    // The answer was trimmed and lowered, so " YES " counts as yes, while an empty line is No.
    return answer == "y" || answer == "yes";
}
