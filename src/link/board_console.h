#pragma once

#include "foundation/log_text.h"
#include "foundation/tool_context.h"
#include "link/console_text.h"

#include <QString>
#include <memory>

// The board's USB serial console, as every operation talks to it: it owns the open port (closed
// by Close, a new Open, or the destructor), masks the secret in hand where it typed it, and
// offers the console's exchanges with their times. A stop asked for ends collections and waits at
// once only when it is a stop now (Ctrl-C); otherwise the exchange in hand runs its time.
class BoardConsole {
public:
    // The times of the console exchange.
    static constexpr qint64 OpenRetryPauseMs = 500;  // between failed opens
    static constexpr qint64 SettleMs = 500;          // after DTR and RTS are raised
    static constexpr qint64 IdlePollMs = 30;         // a collection's pause while nothing waits
    static constexpr qint64 PromptCollectMs = 1500;  // one CheckPrompt try
    static constexpr qint64 BreakCollectMs = 400;    // after each Ctrl-C, and after SendCommand's lone CR
    static constexpr qint64 CommandCollectMs = 3000; // SendCommand's reply
    static constexpr qint64 UntilPromptSliceMs = 120;
    static constexpr qint64 UntilPromptLimitMs = 3000;
    // A command that restarts the board shows it in one of two ways: its USB port goes away (and
    // comes back a second or two later), or, where the port stays (a pseudo-terminal), the
    // firmware's start-up banner follows the echo. A command that does not restart the board gives
    // its prompt back after the echo.
    static constexpr qint64 RestartPortBackLimitMs = 30000; // from the port going away to its return
    // The firmware joins its stored Wi-Fi network before it shows the prompt, with the console
    // blocked, and gives up after 30 s; the rest is the boot itself on a slow board.
    static constexpr qint64 BootPromptLimitMs = 40000;
    // A restarting board is asked for its prompt with a lone CR this long after its port is open,
    // and again every BootNudgeEveryMs: its boot prompt may have come before the port was open
    // again (the firmware drops what it prints while no host holds the port), and stray bytes (a
    // keep-alive) do not mean it is ready. A CR typed during the join waits in the console's buffer.
    static constexpr qint64 BootNudgeFirstMs = 1500;
    static constexpr qint64 BootNudgeEveryMs = 5000;
    // A board whose AUTORUN program starts after the boot's join never shows its prompt: once the
    // join has ended (the firmware printed how), it is asked for the prompt after
    // AutorunNudgeAfterJoinMs, and broken into when none came AutorunBreakInAfterMs after that. A
    // Ctrl-C is never sent before the join has ended: the join runs with the console blocked.
    static constexpr qint64 AutorunNudgeAfterJoinMs = 1500;
    static constexpr qint64 AutorunBreakInAfterMs = 5000;
    static constexpr qint64 RestartSliceMs = 100;

    // What a command after which the board may restart came to.
    enum class AfterCommand {
        AtPrompt,   // its prompt came back after the echo: the board did not restart
        Restarting, // its port went away, its start-up banner came, or it went quiet without a prompt
    };
    struct CommandReply {
        AfterCommand after = AfterCommand::Restarting;
        QString reply;    // masked; up to the start-up banner
        QString bootText; // what came from the banner on
    };
    enum class RestartEnd {
        Back,        // at its prompt again, the port open
        PortNotBack, // its port did not come back
        NoPrompt,    // the port came back, the prompt did not
        Stopped,
    };
    struct Restarted {
        RestartEnd end = RestartEnd::PortNotBack;
        QString bootText;            // what the board printed as it started, up to its prompt
        bool programStopped = false; // its AUTORUN program was broken into
    };

    explicit BoardConsole(ToolContext &tool);
    ~BoardConsole();
    BoardConsole(const BoardConsole &) = delete;
    BoardConsole &operator=(const BoardConsole &) = delete;

    ToolContext &Tool() const { return tool_; }

    // The port. Open tries the name until `seconds` have passed (once at least).
    bool Open(const QString &portName, int seconds);
    // Open for a board coming back from a restart. With its USB serial number known, only the one
    // port that carries that number is opened, the old name included: a port under the old name
    // with another number is another board, and when two ports carry the number neither is opened
    // (that is logged). A board found under a new name is logged and portName becomes its name.
    // Without a serial number, only portName is tried.
    bool ReopenAfterRestart(QString &portName, const QString &usbSerial, int seconds);
    void Close();
    bool IsOpen() const { return port_ != nullptr; }
    // Why the last open failed; None when it succeeded.
    OpenFailure LastOpenFailure() const { return lastFailure_; }
    // What to tell the user after "Could not open <port>.": the last open's cause and its fix.
    QString OpenAdvice(const QString &portName) const;
    // "Could not open <port>." with the last open's cause and its fix, which the user is pointed at.
    void ReportOpenFailure(const QString &portName);
    // The USB serial number of the board on this port, read while it is there (empty when unknown).
    QString UsbSerialNumber(const QString &portName) const;

    // Bytes, for the transfers. Each does nothing and returns 0 on a closed port.
    qint64 BytesWaiting();
    qint64 Read(char *buffer, qint64 count);
    qint64 Write(const char *buffer, qint64 count);
    qint64 WriteText(const QString &text);
    // A pause that ends early when input is waiting (a plain pause when the port is closed).
    void WaitForInput(qint64 milliseconds);

    // The exchanges. Replies are console text (see AppendConsoleBytes); the ones that may echo the
    // command that carries the secret in hand come back with that echo masked.
    QString Collect(qint64 milliseconds);
    bool CheckPrompt();
    // Ctrl-C three times, then CheckPrompt.
    bool BreakIn();
    // Logs that the board on this port was running a program, which BreakIn stopped: the words every
    // operation that breaks in uses.
    void LogProgramStopped(const QString &portName);
    // CheckPrompt, then, unless a stop was asked for, BreakIn, saying so when it stopped a program.
    bool ReachPrompt(const QString &portName);
    // A lone CR first (its echo dropped), then the command, collected for CommandCollectMs. Masked.
    QString SendCommand(const QString &command);
    // Collected until the prompt comes back after the echo, or UntilPromptLimitMs.
    QString SendCommandUntilPrompt(const QString &command);
    // SendCommand for a listing of unknown length: collected for SendCommand's time and then on
    // until the prompt comes back after the echo, until nothing has come for quietMs, or limitMs
    // after the start, whichever is first. Masked.
    QString SendListingCommand(const QString &command, qint64 quietMs, qint64 limitMs);
    // SendCommandUntilPrompt with the command and its reply in the log.
    QString SendLoggedCommand(const QString &command);
    // SendCommand for a command after which the board may restart: collected until its prompt comes
    // back after the echo, its port goes away or its start-up banner shows, or CommandCollectMs.
    CommandReply SendCommandBeforeRestart(const QString &command);
    // Waits for a restarting board to be back at its prompt, with its port open: the port is
    // opened again as soon as it is back (by usbSerial, as ReopenAfterRestart does; portName follows
    // the board) and kept open with DTR raised, so the start-up lines are read, not lost. bootText:
    // what the command's reply already held of the start-up. A program that AUTORUN started after the
    // boot is broken into (for the caller to say so, as on any board found running a program).
    Restarted AwaitRestart(QString &portName, const QString &usbSerial, const QString &bootText);
    // A command after which the board may restart, logged with its reply; true once the board is at
    // its prompt again with its port open, at once when it did not restart. A board that came back
    // under another name is followed there: portName becomes that name.
    bool SendRestartCommand(QString &portName, const QString &command);

    // The log, through the one place that masks: the secret in hand shows as eight asterisks where
    // the tool put it (in the command line that carries it, and in the board's echo of that line),
    // and nowhere else.
    void Log(const QString &text);
    void LogStep(const QString &before, NextStep step, const QString &after = QString());
    QString Masked(const QString &text) const;
    // The command line that carries a secret (a password), and where the secret stands in it, from
    // now until DropSecret.
    void HoldSecret(const SecretCommand &command) { secret_ = command; }
    void DropSecret() { secret_ = SecretCommand(); }
    QString HeldSecret() const { return secret_.Secret(); }

    // The stop request, and the pauses that keep the front end alive.
    bool StopAsked() const { return tool_.stop.Requested(); }
    bool StopNow() const { return tool_.stop.Now(); }
    void Pump();
    void Wait(qint64 milliseconds);

private:
    bool OpenAndRaiseLines(const QString &portName);
    bool OpenBySerialNumber(QString &portName, const QString &usbSerial, qint64 deadline);
    QStringList PortsWithSerialNumber(const QString &usbSerial, const QString &oldName) const;
    void SendLine(const QString &command);
    bool PortGone() const { return port_ && port_->Gone(); }

    ToolContext &tool_;
    std::unique_ptr<SerialDevice> port_;
    OpenFailure lastFailure_ = OpenFailure::None;
    ConsoleTextState textState_; // an escape sequence cut by a read goes on in the next one
    SecretCommand secret_;
};
