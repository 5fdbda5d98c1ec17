/*
 * Reports one operation to a terminal and turns Ctrl-C into a stop request. The progress bar sits
 * on the line where the next text would go, so text first erases it, and Log then draws it again
 * from the remembered value. The signal handler only sets a flag, which takes effect when Pump is
 * next called. PointAt remembers the latest step that has a command, and NextCommand spells out
 * the command for a step.
 */
#include "cli/terminal_reporter.h"

#include "demo/demo_boards.h"

#include <QByteArray>
#include <csignal>
#include <cstdio>

namespace {

// Written by the signal handler and read by Pump. A handler may safely write a volatile
// sig_atomic_t, which is why this is not a plain bool.
volatile std::sig_atomic_t interruptSeen = 0;

extern "C" void OnInterrupt(int)
{
    interruptSeen = 1;
}

// Characters between the brackets; each filled one stands for 25 permille.
constexpr int BarWidth = 40;

enum class NextCommandKind { None, Detect, Send, Install };

// Which command a step leads to.
NextCommandKind CommandFor(NextStep step)
{
    switch (step) {
    case NextStep::DetectAgain:
    case NextStep::PlugInAndDetect:
    case NextStep::DetectToCheck:
        return NextCommandKind::Detect;
    case NextStep::SendAgain:
    case NextStep::FillInAndSend:
    case NextStep::PickNetwork:
    case NextStep::SetUpWifiFirst:
        return NextCommandKind::Send;
    case NextStep::InstallAvailable:
    case NextStep::InstallAgain:
    case NextStep::FinishInstall:
        return NextCommandKind::Install;
    // These steps have no command: PointAt ignores them and NextCommand returns an empty string
    // for them.
    case NextStep::None:
    case NextStep::ChooseAnotherPort:
    case NextStep::InstallSwitchedOff:
    case NextStep::AnswerYourself:
    case NextStep::Reinstall:
    case NextStep::PasswordNotShown:
        break;
    }
    return NextCommandKind::None;
}

} // namespace

TerminalReporter::TerminalReporter()
{
    // The first Ctrl-C asks the running operation to stop now; a second one ends the program at once.
    std::signal(SIGINT, OnInterrupt);
}

TerminalReporter::~TerminalReporter()
{
    // The bar is taken off first, so that whatever the terminal shows next does not start behind
    // it.
    EraseBar();
    std::signal(SIGINT, SIG_DFL);
}

void TerminalReporter::EraseBar()
{
    if (!barDrawn_)
        return;
    // Goes back to the start of the line, then erases to its end with the ANSI sequence.
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    barDrawn_ = false;
}

void TerminalReporter::Log(const QString &line)
{
    EraseBar();
    const QByteArray bytes = line.toUtf8() + '\n';
    {
        // Held for the write only and released before the bar is drawn again. When no line lock
        // was set, this is an empty lock and nothing is locked.
        const std::unique_lock<std::mutex> lock = LockLines();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }
    // The value starts at -1, so no bar appears before the first Progress call.
    if (barShown_ && lastBarValue_ >= 0)
        Progress(lastBarValue_);
}

void TerminalReporter::Progress(int permille)
{
    if (!barShown_)
        return;
    // The value is kept as given and limited only for drawing: -5 draws as 0%, but Log will not
    // draw it again.
    lastBarValue_ = permille;
    const int value = qBound(0, permille, 1000);
    // Integer division rounds down: 333 permille gives 333 * 40 / 1000 = 13 marks and 33%, and the
    // bar is full only at 1000.
    const int filled = value * BarWidth / 1000;
    QByteArray bar = "\r[" + QByteArray(filled, '#') + QByteArray(BarWidth - filled, '.') + "] ";
    bar += QByteArray::number(value / 10) + "%";
    std::fputs(bar.constData(), stderr);
    std::fflush(stderr);
    barDrawn_ = true;
}

void TerminalReporter::Refuse(const Refusal &refusal)
{
    PrintMessage(refusal.text);
}

void TerminalReporter::PrintMessage(const QString &text)
{
    EraseBar();
    const std::unique_lock<std::mutex> lock = LockLines();
    std::fputs((text.toUtf8() + '\n').constData(), stderr);
    std::fflush(stderr);
}

bool TerminalReporter::Ask(const QString &question)
{
    if (answeredAhead_)
        return true;
    PrintMessage(question);
    // With no answerer set, the answer is no.
    return answerer_ && answerer_();
}

QString TerminalReporter::Words(NextStep step) const
{
    switch (step) {
    case NextStep::None:
    case NextStep::FillInAndSend:
    case NextStep::SendAgain: // the sentence says what to check; the "next:" line has the command
        break;
    case NextStep::PickNetwork:
        // Some of these texts are pieces that complete a sentence, hence the lone colon here and
        // the leading space in the PasswordNotShown text.
        return QStringLiteral(":");
    case NextStep::DetectAgain:
        return QStringLiteral("then run detect again.");
    case NextStep::PlugInAndDetect:
        return QStringLiteral("Plug it in and run detect again, or name the port with --port.");
    case NextStep::ChooseAnotherPort:
        return QStringLiteral("(or name another with --port).");
    case NextStep::InstallSwitchedOff:
        return QStringLiteral("install refuses it:");
    case NextStep::InstallAvailable:
        return QStringLiteral("The timer can be installed now.");
    case NextStep::SetUpWifiFirst:
        return QStringLiteral("Set up the Wi-Fi first.");
    case NextStep::AnswerYourself:
        return QStringLiteral("Run install without --yes to answer its question yourself.");
    case NextStep::InstallAgain:
        return QStringLiteral("Nothing is lost: run install again to start over.");
    case NextStep::FinishInstall:
        return QStringLiteral("Run install again to finish:");
    case NextStep::DetectToCheck:
        return QStringLiteral("Run detect to see what it holds.");
    case NextStep::Reinstall:
        return QStringLiteral("install puts it on again, after a question.");
    case NextStep::PasswordNotShown:
        return QStringLiteral(" are printed below. The Pico does not show the password: send asks for it.");
    }
    return QString();
}

void TerminalReporter::PointAt(NextStep step)
{
    // A step without a command leaves the earlier one in place: InstallAvailable followed by
    // AnswerYourself still leads to install.
    if (CommandFor(step) != NextCommandKind::None)
        next_ = step;
}

StopKind TerminalReporter::Pump()
{
    if (!interruptSeen)
        return StopKind::None;
    // Cleared so that one Ctrl-C gives one stop; the following calls return None.
    interruptSeen = 0;
    // Putting the default action back is what lets the next Ctrl-C end the program instead of
    // setting the flag again.
    std::signal(SIGINT, SIG_DFL);
    return StopKind::Now;
}

QString NextCommand(NextStep step, const QString &port, bool demo)
{
    const QString program =
        demo ? QStringLiteral("pico-wifi-setup-cli --demo ") : QStringLiteral("pico-wifi-setup-cli ");
    // An empty port prints as NAME, for the user to fill in. With COM3, InstallAvailable outside
    // the demo gives "pico-wifi-setup-cli install --port COM3 --yes".
    const QString shownPort = port.isEmpty() ? QStringLiteral("NAME") : port;
    switch (CommandFor(step)) {
    case NextCommandKind::None:
        break;
    case NextCommandKind::Detect:
        return program + QStringLiteral("detect");
    case NextCommandKind::Send:
        return program + QStringLiteral("send --port ") + shownPort + QStringLiteral(" --ssid NAME");
    case NextCommandKind::Install:
        // Each demo command starts on fresh boards, where only the board whose Wi-Fi is set up
        // already takes the install: a send in the demo leaves nothing for the next command.
        return program + QStringLiteral("install --port ") +
               (demo ? QString::fromLatin1(DemoBoards::ConfiguredBoard) : shownPort) +
               QStringLiteral(" --yes");
    }
    return QString();
}
