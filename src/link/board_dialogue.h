#pragma once

#include "foundation/tool_context.h"
#include "link/board_result.h"
#include "link/console_port.h"
#include "link/operation_log.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// The dialogue with the MMBasic console over the board's port: what is typed, and how long its
// answer is waited for. Every exchange ends as soon as the board has answered (its prompt is back
// after the command's echo); its time is only the ceiling for a board that does not answer. A stop
// asked for ends collections and waits at once only when it is a stop now (Ctrl-C); otherwise the
// exchange in hand goes on to its end. Replies are console text (see AppendConsoleBytes); the ones
// that may echo the command that carries the secret in hand come back with that echo masked.
class BoardDialogue {
public:
    // The ceilings of the dialogue's collections.
    static constexpr qint64 IdlePollMs = 30;         // a collection's pause while nothing waits
    static constexpr qint64 PromptCollectMs = 1500;  // one CheckPrompt try
    static constexpr qint64 BreakCollectMs = 400;    // after each Ctrl-C, and after a command's lone CR
    static constexpr qint64 CommandCollectMs = 3000; // a command's reply
    // The firmware prints its prompt as "> " and then, in a later USB packet, the line editor's
    // ESC[?7h; and a program's output may go on after a line that looks like the prompt. So an
    // answer is taken once its prompt has been followed by this long without another byte: longer
    // than the gap between two packets of one answer (a millisecond on USB), short beside a person.
    static constexpr qint64 AnswerQuietMs = 50;
    // A command's answer is read past its ceiling while the board is still sending (a slow console, a
    // busy computer): it is given up only once nothing has come for LateAnswerSilenceMs, or at
    // AnswerLimitMs against a board that never stops. An answer given up is unfinished, and nothing
    // more is typed after it: the next line would land in whatever the board is still doing.
    static constexpr qint64 LateAnswerSilenceMs = 10000;
    static constexpr qint64 AnswerLimitMs = 60000;
    // Before a hand-over to a byte protocol: input still coming in is read until the line has been
    // quiet a moment, this long at most; the echo of the command that hands over, until it is whole.
    static constexpr qint64 StaleInputMs = 200;
    static constexpr qint64 HandOverEchoMs = 500;

    BoardDialogue(ToolContext &tool, ConsolePort &port, OperationLog &log);

    // Whether the text collected so far is a whole answer.
    using Ending = std::function<bool(const QString &text)>;

    // How a collection ended.
    enum class CollectEnd {
        Answered, // the text ended as asked, and then nothing more came for the quiet time
        Silent,   // nothing came for the silence time
        Ceiling,  // its time ran out
        PortGone, // the port is closed or went away (a board unplugged or restarting)
        Stopped,  // a stop now was asked for
    };
    struct Collected {
        QString text; // console text, not masked
        CollectEnd endedBy = CollectEnd::Ceiling;
    };
    static constexpr qint64 NoSilenceEnd = 0;
    // The one collection loop of the console: reads console text until `ending` holds for it and
    // nothing more has come for quietMs, until nothing at all has come for silenceMs (unless
    // NoSilenceEnd), ceilingMs after its start, the port going away or a stop now. Without an ending it
    // runs to one of the others.
    Collected CollectUntil(const Ending &ending, qint64 quietMs, qint64 ceilingMs,
                           qint64 silenceMs = NoSilenceEnd);
    // The ending of a command's answer: the prompt is back after the command's whole echo.
    static Ending PromptAfter(const QString &command);
    // Everything that comes for this long (or until the port is closed or goes, or a stop now).
    QString Collect(qint64 milliseconds);

    // How the board's prompt was reached: `end` is empty once the port is open and the board at its
    // prompt. Otherwise the port is closed, and `end` says why: PortGone when it did not open
    // (`opened` false; the port's LastOpenFailure() says why), NoPrompt when no prompt came, not even
    // after a break-in, Stopped when a stop was asked for before the board was at its prompt.
    struct ReachedPrompt {
        std::optional<BoardEnd> end = BoardEnd::PortGone;
        bool opened = false;
        // With NoPrompt: a ">" came that is not MMBasic's (a program waiting for input), and no MMBasic
        // prompt came even after a break-in; nothing was typed but CRs, Ctrl-Cs and the prompt probe.
        bool programPrompt = false;
        bool programStopped = false; // a program ran there, which the break-in stopped
    };
    // Where a port that did not answer the prompt check gets Ctrl-C. A search asks every listed port,
    // and any serial device may sit on one (a modem, a GPS, another board): one of another USB vendor
    // that sent nothing back for the carriage returns is no Pico's console, and Ctrl-C is not typed
    // into it. A port the user chose is broken into whatever it is (a board behind an adapter).
    enum class BreakInWhere { OnAnyPort, WhereAPicoMayBe };
    // Opens the port (as ConsolePort::Open) and reaches the board's prompt: CheckPrompt, then, unless
    // a stop was asked for or `where` rules the port out, BreakIn (its last prompt check left out for a
    // port that has sent nothing at all). Nothing is logged: each operation says what it found in its
    // own words.
    ReachedPrompt OpenAtPrompt(const QString &portName, int seconds,
                               BreakInWhere where = BreakInWhere::OnAnyPort);

    // True once MMBasic's own prompt came for a lone CR: the line editor's ("> " then ESC[?7h), or,
    // where a bare "> " came, the console answered BoardCommand::PromptProbe as MMBasic does. A ">"
    // of a running program is not it.
    bool CheckPrompt() { return CheckForPrompt() == PromptSeen::MMBasic; }
    // Ctrl-C three times, then CheckPrompt.
    bool BreakIn();
    // A lone CR, and the prompt it brings back, read past its ceiling while the board still sends and
    // waited for until the board has been silent LateAnswerSilenceMs: a board busy with what it was
    // doing (closing a file it received) answers once it is done. False when no prompt came back.
    bool FreshLine();
    // The prompt the board prints by itself once it is done with what it was doing (a file received),
    // waited for without typing a key, until the board has been silent LateAnswerSilenceMs. A key typed
    // into that time is not needed, and can cost: the firmware's receiver answers the end of a
    // transfer only after its input has been quiet for 1.5 s, and the emulated board has stopped
    // answering its console after a key came in as it printed that prompt.
    bool AwaitOwnPrompt();

    // A command's answer, and whether the board finished it. An unfinished one (no prompt after the
    // echo by the ceiling, and then nothing more for LateAnswerSilenceMs, or a stop now) ends the
    // operation: nothing more is typed to a board that has not given its prompt back.
    struct Answer {
        QString text;          // console text, masked
        bool complete = false; // its prompt came back after the command's whole echo
    };
    // A lone CR first (its answer dropped; the command is not typed when no prompt came back for it),
    // then the command, collected until its prompt is back after its echo.
    Answer SendCommand(const QString &command);
    // The command alone, collected until its prompt is back after its echo.
    Answer SendCommandUntilPrompt(const QString &command);
    // SendCommand for a listing of unknown length: collected until the prompt comes back after the
    // echo, until nothing has come for quietMs, or limitMs after the start, whichever is first; the
    // pages of a long listing are asked for.
    Answer SendListingCommand(const QString &command, qint64 quietMs, qint64 limitMs);
    // The command alone, collected (not masked) until its prompt is back after its echo, or until the
    // clock reaches `deadline`: nothing is read past it, for a command whose time is the caller's.
    Collected SendCommandUntil(const QString &command, qint64 deadline);
    // SendCommandUntilPrompt with the command and its reply in the log.
    Answer SendLoggedCommand(const QString &command);
    // SendCommand in the one vocabulary: the answer (masked) once its prompt came back and the board
    // printed no error line for it; Refused with that line; otherwise Stopped, PortGone or NoPrompt.
    BoardResult<QString> Ask(const QString &command);
    // Ask without the lone CR first, for a board known to be at its prompt (SendCommandUntilPrompt).
    BoardResult<QString> AskAtPrompt(const QString &command);
    // AskAtPrompt with the command and its reply in the log (SendLoggedCommand).
    BoardResult<QString> AskLogged(const QString &command);
    // How an unfinished answer ended: a stop now, the port gone, or no prompt.
    BoardEnd UnfinishedEnd() const;

    // Types a command that hands the port over to a byte protocol (XMODEM RECEIVE): input still
    // coming in is dropped first (the prompt after a transfer's end must not pass for the echo or the
    // receiver's request), then the line is typed, its echo dropped once it is whole, and the CR
    // sent that starts it. False when no echo at all came: then the first byte after the CR cannot
    // be a letter of the line.
    bool HandOverWith(const QString &command);

    // How the board shows that it is up again after a command that may restart it, and who hears of
    // its reply. Each command that may restart the board differs only in these.
    struct RestartPlan {
        // Empty: the board's prompt, asked for with a lone CR now and then, and a program that AUTORUN
        // starts once the boot's join has ended is broken into. Otherwise what the program that AUTORUN
        // starts prints once it runs: nothing is typed to it.
        Ending upWhen;
        // Told the command's reply (masked) as soon as it is in, and whether the board is restarting,
        // before any wait: for the log, in its order.
        std::function<void(const QString &reply, bool restarting)> replied;
    };
    // How a command after which the board may restart ended: `end` is empty once the board is up
    // again as the plan says (or it never restarted), its port open. Otherwise: PortGone, its port did
    // not come back; NoPrompt, the port came back and the board never showed it was up, or (`typed`
    // false) no prompt came back for the lone CR before the command, which was then not typed;
    // Refused, the board answered the command with its error line (`refusal`) and stays at its
    // prompt; Stopped, a stop now, the port closed.
    struct Restarted {
        std::optional<BoardEnd> end = BoardEnd::PortGone;
        bool typed = false;          // the command reached the board (it may have taken it)
        bool restarted = false;      // the port went away or the start-up banner came
        QString reply;               // masked; up to the start-up banner
        QString refusal;             // the error line, when Refused
        QString bootText;            // what the board printed as it started, up to where it was up
        bool programStopped = false; // its AUTORUN program was broken into
    };
    // A command after which the board may restart (OPTION WIFI, most OPTIONs, CPU RESTART): sent on
    // a fresh line; its reply is read until its prompt comes back after the echo (no restart), its
    // port goes away or its start-up banner shows; then, when it restarts, the wait for it to be up
    // again as the plan says, with its port open. The port is opened again as soon as it is back, only
    // under a name that carries the board's USB serial number (PortName() follows it), and kept open
    // with DTR raised so that the start-up lines are read, not lost.
    Restarted Restart(const QString &command, const RestartPlan &plan);

    // The ports on which a break-in stopped a running program since the last call, each once: the
    // operation that did it starts such a program again before it lets go of the board, where it can.
    QStringList TakeStoppedPrograms() { return std::exchange(stoppedPrograms_, QStringList()); }
    bool StoppedPrograms() const { return !stoppedPrograms_.isEmpty(); }
    // Programs another console of the same operation stopped (a job beside this one), to be started
    // again through this one.
    void KeepStoppedPrograms(const QStringList &ports)
    {
        for (const QString &port : ports)
            if (!stoppedPrograms_.contains(port))
                stoppedPrograms_.append(port);
    }

    // The clock's time now.
    qint64 Now() const;
    // The stop request, and the pauses that keep the front end alive.
    bool StopAsked() const { return tool_.stop.Requested(); }
    bool StopNow() const { return tool_.stop.Now(); }
    void Pump();
    void Wait(qint64 milliseconds);

private:
    enum class PromptSeen { MMBasic, ProgramPrompt, None };
    // CheckPrompt, telling a program's ">" from none at all.
    PromptSeen CheckForPrompt();
    // Collects a command's answer until `ending` holds, past ceilingMs while the board still sends.
    Collected CollectAnswer(const Ending &ending, qint64 ceilingMs);
    struct CommandReply {
        bool typed = true;       // false: no prompt came back for the lone CR, so the command was not typed
        bool restarting = false; // its port went away, its start-up banner came, or no prompt came
        QString reply;           // masked; up to the start-up banner
        QString bootText;        // what came from the banner on
    };
    CommandReply SendCommandBeforeRestart(const QString &command);
    void AwaitRestart(const RestartPlan &plan, Restarted &result);
    void SendLine(const QString &command);
    // The carriage return alone: it ends whatever was typed on the line, and asks for the prompt.
    void SendLoneCr();
    bool SendCtrlCs(); // three, each with its collection; false on a stop now
    Ending PromptFromNowOn() const;
    bool AnswersAsMMBasic();
    void NoteProgramStopped();

    ToolContext &tool_;
    ConsolePort &port_;
    OperationLog &log_;
    QStringList stoppedPrograms_;
};
