#pragma once

#include <QString>

// Where a message points the user next. The operations name the step; each front end words it:
// the window names its buttons and lists, the command line its commands (and ends with a "next:"
// line for the last step named).
enum class NextStep {
    None,
    FillInAndSend,      // closes "... has no Wi-Fi settings stored yet."
    PickNetwork,        // closes the line that counts the networks found
    DetectAgain,        // closes "..., then" after a fix the user makes
    PlugInAndDetect,    // no board answered anywhere
    ChooseAnotherPort,  // several boards answered: the one chosen may not be the one meant
    InstallSwitchedOff, // a board with files of its own: the install refuses it
    InstallAvailable,   // the Wi-Fi is set up
    SetUpWifiFirst,     // the install was asked for before the Wi-Fi was set up
    AnswerYourself,     // the install's question about a board that may not be new was answered ahead
    InstallAgain,       // a stop before the board was changed: the next install starts over
    FinishInstall,      // a stop or failure after the board was changed: the next install finishes it
    SendAgain,          // the settings are stored but the board did not join: fix them and send again
    DetectToCheck,      // a stop after a command reached the board: what it holds is worth a look
    Reinstall,          // the timer is installed: the install puts it on again after a question
    PasswordNotShown,   // closes "Settings already stored on <port>": they are shown, but not the password
};

// A user's request to stop an operation, by how soon it is obeyed.
enum class StopKind {
    None,
    AtNextStep, // a window close: the exchange in hand ends, its waits run their time
    Now,        // Ctrl-C on the command line: waits end at once and no port is opened again
};

// Why an operation does not start (a form rule, a missing port, a precondition): the user must read it
// before going on. The front end chooses how to show each kind (the window: a message box's title
// and icon).
struct Refusal {
    enum class Kind {
        Settings,    // the Wi-Fi form or the port breaks a rule: what was typed needs changing
        Install,     // the board, or its Wi-Fi, is not ready for the install
        DamagedPack, // the install pack inside the program is damaged: nothing the user typed
    };
    Kind kind = Kind::Settings;
    QString text;
};

// What an operation tells the user, and how it hears back, whichever front end started it.
class Reporter {
public:
    virtual ~Reporter() = default;

    // One line of the log; never holds a line end.
    virtual void Log(const QString &line) = 0;
    virtual void ClearLog() = 0;
    // The install's progress, in thousandths.
    virtual void Progress(int permille) = 0;
    virtual void Refuse(const Refusal &refusal) = 0;
    // A yes-or-no question; true for yes. The front end titles it, as it does a refusal.
    virtual bool Ask(const QString &question) = 0;
    // The front end's words for a step (they read on from the text before them), and a note of the
    // step the user is pointed at.
    virtual QString Words(NextStep step) const = 0;
    virtual void PointAt(NextStep step) = 0;
    // A fix the user makes outside the tool (a group to join, a program to close), as the next step.
    virtual void PointAtFix(const QString &fix) = 0;
    // Keeps the front end alive during a wait; any stop the user asked for since the last call.
    virtual StopKind Pump() = 0;
};
