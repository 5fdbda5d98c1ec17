#include "install/install_sequence.h"

#include "firmware/file_size_query.h"
#include "foundation/form_facts.h"
#include "foundation/text_rules.h"
#include "install/console_transfer.h"
#include "install/install_pack.h"
#include "install/install_progress.h"
#include "install/logged_restart.h"
#include "link/board_commands.h"
#include "link/board_console.h"
#include "link/console_text.h"

#include <iterator>

namespace {

constexpr int ConnectSeconds = 15;
constexpr int FileAttempts = 2;
constexpr int StepCount = 6;

const QString ConfirmTitle = QStringLiteral("Install the timer");

// The files an earlier timer install and its updater leave behind; nothing else is deleted, so
// saved settings and users stay.
const char *const LeftoverFiles[] = {
    "updater.bas",    // the updater of an earlier install
    "timer.bas",      // the timer of an earlier install
    "timer_prev.bas", // the previous timer, kept by the updater for going back
    "upd.flag",       // the updater's start flag
    "new.bas",        // an uploaded timer not yet installed
    "new.enc",        // an uploaded timer in enciphered form
    "new.ok",         // the mark of a complete upload
};

// How a step ended: it went through, it failed for a reason, or the user asked to stop (a close of
// the window, Ctrl-C in the command line), which is honoured before each command the step sends.
struct StepResult {
    QString reason; // why the install stops; empty when it goes on or was stopped
    bool stopped = false;
    bool GoesOn() const { return reason.isEmpty() && !stopped; }
};

StepResult Failed(const QString &reason)
{
    return {reason, false};
}

StepResult Stopped()
{
    return {QString(), true};
}

// What the steps share while an install runs.
struct Install {
    BoardConsole &console;
    const InstallRequest &request;
    InstallPack pack;
    QString port; // follows a board that comes back under another name
    int stepsDone = 0;
    qint64 bytesSent = 0;      // of transfers whose blocks all went through
    bool timerStarted = false; // the timer printed its start-up line, on the network or not
    int shownPermille = -1;

    Reporter &reporter() const { return console.Tool().reporter; }
    // The progress bar, with `inHand` bytes of the transfer running now; a value shown already is
    // not shown again.
    void ShowProgress(qint64 inHand = 0)
    {
        const int permille = InstallPermille(stepsDone, bytesSent + inHand, pack.contentTotal);
        if (permille == shownPermille)
            return;
        shownPermille = permille;
        reporter().Progress(permille);
    }
    void StepDone(int step)
    {
        stepsDone = step;
        ShowProgress();
    }
    // Whether the entry is on the board whole; why not is logged.
    bool Send(const QString &receiveCommand, const PackEntry &entry)
    {
        const XmodemResult result = SendOverConsole(console, receiveCommand, pack.Data(entry), entry.size,
                                                    [this](qint64 done, bool blocksThrough) {
                                                        if (blocksThrough) {
                                                            bytesSent += done;
                                                            done = 0;
                                                        }
                                                        ShowProgress(done);
                                                    });
        return result.end == XmodemEnd::Sent;
    }
};

bool StopAsked(const Install &in)
{
    return in.console.StopAsked();
}

// What the board holds when the user stops the install at each step, for the stop's log lines.
const char *const BoardAfterStop[StepCount] = {
    "The Pico was not changed.",
    "The Pico is at its prompt, with its old program partly cleared.",
    "The Pico is at its prompt, with the boot loader not fully set up.",
    "The Pico is at its prompt, with only some of the files on it.",
    "The Pico is at its prompt, with all the files on it, not yet checked.",
    "The Pico has all the files and is restarting; the timer may still start by itself.",
};

bool Refuse(Install &in, const QString &text, Refusal::Kind kind = Refusal::Kind::Install)
{
    in.reporter().Refuse({kind, text});
    return false;
}

bool RefuseForStep(Install &in, const QString &before, NextStep step)
{
    Refuse(in, before + in.reporter().Words(step));
    in.reporter().PointAt(step);
    return false;
}

// "This Pico already has files on it", or what else it holds of the user's.
QString HeldText(const BoardHoldings &holdings)
{
    const bool usersProgram = holdings.programInMemory && !holdings.programIsPacks;
    if (!usersProgram && UsersSlots(holdings).isEmpty())
        return QStringLiteral("This Pico already has files on it");
    return QStringLiteral("This Pico already holds ") + UsersHoldingsText(holdings);
}

bool PreconditionsHold(Install &in)
{
    const InstallRequest &request = in.request;
    if (in.port.isEmpty())
        return Refuse(in, QLatin1String(ChoosePortFirst));
    if (!InstallAllowed(request.boardKind, request.wifiConfigured)) {
        if (!request.wifiConfigured)
            return RefuseForStep(in, QString(), NextStep::SetUpWifiFirst);
        return Refuse(in,
                      HeldText(request.holdings) +
                          QStringLiteral(", so the install pack cannot be used on it. The install is only "
                                         "for a new, empty Pico."));
    }
    // The install erases the program, the flash slots and the files of the timer's names: it goes
    // only where identification has looked at what is there.
    if (request.boardKind == BoardKind::None)
        return RefuseForStep(in,
                             QStringLiteral("The Pico on ") + in.port +
                                 QStringLiteral(" has not been identified, so what it holds is not known "
                                                "and nothing is installed on it. "),
                             NextStep::DetectToCheck);
    // On a board whose answers could not be read that may be someone's work, which only a person
    // may decide.
    if (request.boardKind == BoardKind::Unrecognised && request.answeredAhead)
        return RefuseForStep(in,
                             QStringLiteral("What this Pico holds could not be read, so it may not be new. "),
                             NextStep::AnswerYourself);
    // Files under the timer's names that no install of this tool left may be the user's work.
    if (request.boardKind == BoardKind::PackNamedFiles && request.answeredAhead)
        return RefuseForStep(in,
                             QStringLiteral("This Pico holds files under the timer's names that no install "
                                            "of this tool left there (") +
                                 ListText(request.holdings.packFiles) +
                                 QStringLiteral("), so they may be your own. "),
                             NextStep::AnswerYourself);
    if (!ReadInstallPack(request.pack.data ? request.pack : CarriedPack(), in.pack))
        return Refuse(in,
                      QStringLiteral("The install pack inside this program is damaged. "
                                     "Please get a new copy of the program."),
                      Refusal::Kind::DamagedPack);
    return true;
}

// "a, b, c and 26 more"
QString NamesText(const QStringList &names)
{
    constexpr qsizetype Shown = 3;
    if (names.size() <= Shown + 1)
        return names.size() == 1 ? names.first()
                                 : names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
                                       QStringLiteral(" and ") + names.last();
    return names.mid(0, Shown).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           QString::number(names.size() - Shown) + QStringLiteral(" more");
}

// What identification saw that the install erases (the program by NEW, the slots by FLASH ERASE ALL)
// or replaces (the pack's files); empty when it saw nothing.
QString ErasedText(const BoardHoldings &holdings)
{
    QStringList erased;
    if (holdings.programInMemory)
        erased.append(holdings.programFile.isEmpty() ? QStringLiteral("the program in its memory")
                                                     : QStringLiteral("the program in its memory (") +
                                                           holdings.programFile + QStringLiteral(")"));
    if (!holdings.slotsInUse.isEmpty()) {
        QString slotText = (holdings.slotsInUse.size() == 1 ? QStringLiteral("flash slot ")
                                                            : QStringLiteral("flash slots ")) +
                           NumbersText(holdings.slotsInUse);
        if (holdings.bootLoaderInSlot1)
            slotText += holdings.slotsInUse.size() == 1 ? QStringLiteral(" (the boot loader)")
                                                        : QStringLiteral(" (slot 1: the boot loader)");
        erased.append(slotText);
    }
    QString text;
    if (!erased.isEmpty())
        text = QStringLiteral("It erases ") + erased.join(QStringLiteral(" and "));
    if (!holdings.packFiles.isEmpty())
        text += (text.isEmpty() ? QStringLiteral("It replaces ") : QStringLiteral(", and replaces ")) +
                QStringLiteral("the timer's files on it (") + NamesText(holdings.packFiles) +
                QStringLiteral(")");
    return text.isEmpty() ? text : QStringLiteral("\n\n") + text + QStringLiteral(".");
}

bool Confirmed(Install &in)
{
    const BoardKind kind = in.request.boardKind;
    QString text;
    // Only the pack's own files are on it, so going over them loses nothing of the user's.
    if (kind == BoardKind::UnfinishedInstall)
        text =
            QStringLiteral("This Pico holds files from an earlier install that did not finish. This install "
                           "starts over and replaces them.\n\n");
    if (kind == BoardKind::Installed)
        text = QStringLiteral("The timer is already installed on this Pico. This install puts it on again "
                              "from the start.\n\n");
    // The files under the pack's names are named here, as the user's, not among the timer's files.
    BoardHoldings holdings = in.request.holdings;
    if (kind == BoardKind::PackNamedFiles) {
        text = QStringLiteral("This install replaces your files ") + NamesText(holdings.packFiles) +
               QStringLiteral(" on this Pico: they have the timer's names, but no install of this tool "
                              "left them there.\n\n");
        holdings.packFiles.clear();
    }
    // A board whose answers were not understood is installed only when the user takes the risk.
    const QString erased = kind == BoardKind::Unrecognised
                               ? QStringLiteral("\n\nThis Pico may not be new: what it holds could not be "
                                                "read. The install erases its program and its flash slots "
                                                "and replaces any files with the timer's names.")
                               : ErasedText(holdings);
    text += QStringLiteral("This puts the timer program and its web pages on the Pico at ") + in.port +
            QStringLiteral(", replacing any older timer program on it. It takes a few minutes: "
                           "do not unplug the Pico.") +
            erased + QStringLiteral("\n\nSaved settings and users are kept. Continue?");
    return in.reporter().Ask(ConfirmTitle, text);
}

// A command whose prompt never came back leaves the board busy with it, or somewhere the tool does
// not know: the next line typed would land there, so the install ends.
StepResult NotFinished(const QString &command)
{
    return Failed(QStringLiteral("the Pico did not finish answering ") + command +
                  QStringLiteral(" (its prompt did not come back)."));
}

// A command sent at the board's prompt, its reply logged; the step ends unless the board finished it.
StepResult LoggedCommand(Install &in, const QString &command)
{
    if (!in.console.dialogue.SendLoggedCommand(command).complete)
        return NotFinished(command);
    return {};
}

StepResult RestartCommand(Install &in, const QString &command, const QString &shownAs)
{
    const BoardDialogue::Restarted back = SendLoggedRestart(in.console, command);
    in.port = in.console.port.PortName();
    switch (back.end) {
    case BoardDialogue::RestartEnd::Back:
        return {};
    case BoardDialogue::RestartEnd::Refused:
        // What the install goes on to do rests on this command having been taken.
        return Failed(QStringLiteral("the Pico refused ") + command + QStringLiteral(" (") + back.refusal +
                      QStringLiteral(")."));
    case BoardDialogue::RestartEnd::NotTyped:
        return Failed(QStringLiteral("no Pico prompt (>) came back before ") + command +
                      QStringLiteral(", so it was not sent."));
    case BoardDialogue::RestartEnd::PortNotBack:
    case BoardDialogue::RestartEnd::NoPrompt:
    case BoardDialogue::RestartEnd::Stopped:
        break;
    }
    return Failed(QStringLiteral("the Pico did not come back after ") + shownAs + QStringLiteral("."));
}

StepResult Connect(Install &in)
{
    in.console.log.Line(QStringLiteral("1/6  Connecting ..."));
    if (!in.console.port.Open(in.port, ConnectSeconds))
        return Failed(QStringLiteral("could not open ") + in.port + QStringLiteral(". ") +
                      in.console.port.OpenAdvice(in.port));
    if (!in.console.dialogue.BreakIn())
        return Failed(QStringLiteral("no Pico prompt (>) came back on ") + in.port + QStringLiteral("."));
    return {};
}

QString KillIfThereCommand(const QString &name)
{
    return QStringLiteral("If Dir$(") + QuoteText(name) + QStringLiteral(", FILE) <> ") +
           QuoteText(QString()) + QStringLiteral(" Then Kill ") + QuoteText(name);
}

// The marker goes on after NEW, so a program found in memory beside it is the install's own boot
// loader and never one of the user's; it goes on before any file of the pack, so a file found under
// a pack name beside it is the install's. OPEN FOR OUTPUT creates or empties the file, and PRINT #
// writes the text and CR LF.
StepResult MarkInstallBegun(Install &in)
{
    if (StopAsked(in))
        return Stopped();
    const QString name = QLatin1String(InstallMarkerName);
    const QString command = QStringLiteral("Open ") + QuoteText(name) +
                            QStringLiteral(" For Output As #1 : Print #1, ") +
                            QuoteText(InstallMarkerText(in.pack.source)) + QStringLiteral(" : Close #1");
    const BoardDialogue::Answer answer = in.console.dialogue.SendLoggedCommand(command);
    if (!answer.complete)
        return NotFinished(command);
    if (!ErrorLine(answer.text, command).isEmpty())
        return Failed(QStringLiteral("the Pico did not take the file ") + name +
                      QStringLiteral(" that marks an install under way."));
    return {};
}

// Every file is on the board at its size: what is there now is a finished install.
StepResult RemoveInstallMark(Install &in)
{
    return LoggedCommand(in, KillIfThereCommand(QLatin1String(InstallMarkerName)));
}

StepResult ClearOldProgram(Install &in)
{
    in.console.log.Line(QStringLiteral("2/6  Clearing the old program ..."));
    for (const char *command : {BoardCommand::OptionAutorunOff, BoardCommand::FlashEraseAll}) {
        if (StopAsked(in))
            return Stopped();
        const StepResult r = RestartCommand(in, QLatin1String(command), QLatin1String(command));
        if (!r.GoesOn())
            return r;
    }
    if (StopAsked(in))
        return Stopped();
    if (const StepResult r = LoggedCommand(in, QLatin1String(BoardCommand::New)); !r.GoesOn())
        return r;
    for (const char *name : LeftoverFiles) {
        if (StopAsked(in))
            return Stopped();
        const StepResult r = LoggedCommand(in, KillIfThereCommand(QLatin1String(name)));
        if (!r.GoesOn())
            return r;
    }
    if (const StepResult r = MarkInstallBegun(in); !r.GoesOn())
        return r;
    for (const char *command : {BoardCommand::OptionTftpOff, BoardCommand::OptionTelnetConsoleOff}) {
        if (StopAsked(in))
            return Stopped();
        const StepResult r = RestartCommand(in, QLatin1String(command), QLatin1String(command));
        if (!r.GoesOn())
            return r;
    }
    return {};
}

// After a transfer the board gives its prompt back once it has closed what it received, and after a
// transfer cut short once its receiver has given up. A board that does not answer a lone CR by then
// is asked with Ctrl-C (nothing at its prompt; it ends a receiver still waiting) before anything more
// is typed to it.
bool PromptBackAfterTransfer(Install &in)
{
    return in.console.dialogue.FreshLine() || in.console.dialogue.BreakIn();
}

StepResult InstallBootLoader(Install &in)
{
    in.console.log.Line(QStringLiteral("3/6  Boot loader ..."));
    const PackEntry &bootLoader = in.pack.entries.front();
    if (bootLoader.kind != QLatin1String("B"))
        return Failed(QStringLiteral("the pack has no boot loader."));
    // Without a file name the board takes the boot loader in as its program.
    const bool sent = in.Send(QLatin1String(BoardCommand::XmodemReceive), bootLoader);
    const bool atPrompt = PromptBackAfterTransfer(in);
    if (!sent && StopAsked(in))
        return Stopped();
    if (!sent)
        return Failed(QStringLiteral("the boot loader transfer failed."));
    if (!atPrompt)
        return Failed(QStringLiteral("no Pico prompt (>) came back after the boot loader's transfer."));
    if (StopAsked(in))
        return Stopped();
    if (const StepResult r = LoggedCommand(in, QLatin1String(BoardCommand::FlashOverwrite1)); !r.GoesOn())
        return r;
    if (StopAsked(in))
        return Stopped();
    const BoardDialogue::Answer flashList =
        in.console.dialogue.SendLoggedCommand(QLatin1String(BoardCommand::FlashList));
    if (!flashList.complete)
        return NotFinished(QLatin1String(BoardCommand::FlashList));
    // The boot loader's first line is a comment naming it, which FLASH LIST shows.
    if (!flashList.text.contains(QLatin1String(BoardReply::BootLoaderMark))) {
        in.console.log.Line(flashList.text);
        return Failed(
            QStringLiteral("the boot loader did not reach flash slot 1 (FLASH LIST shows no boot loader)."));
    }
    if (StopAsked(in))
        return Stopped();
    if (!in.console.dialogue.SendCommand(QLatin1String(BoardCommand::New)).complete)
        return NotFinished(QLatin1String(BoardCommand::New));
    if (StopAsked(in))
        return Stopped();
    const StepResult r = RestartCommand(in, QLatin1String(BoardCommand::OptionAutorunNoReset),
                                        QStringLiteral("OPTION AUTORUN"));
    if (!r.GoesOn())
        return r;
    if (StopAsked(in))
        return Stopped();
    const BoardDialogue::Answer optionList =
        in.console.dialogue.SendCommand(QLatin1String(BoardCommand::OptionList));
    if (!optionList.complete)
        return NotFinished(QLatin1String(BoardCommand::OptionList));
    const QString options = optionList.text.toUpper();
    if (!options.contains(QLatin1String("AUTORUN")) || !options.contains(QLatin1String("NORESET"))) {
        in.console.log.Line(options);
        return Failed(QStringLiteral("OPTION LIST does not show OPTION AUTORUN 1,NORESET."));
    }
    return {};
}

QString FileReceiveCommand(const QString &name)
{
    return QLatin1String(BoardCommand::XmodemReceive) + QStringLiteral(" ") + QuoteText(name);
}

StepResult SendOneFile(Install &in, const PackEntry &entry)
{
    const QString &name = entry.name;
    for (int attempt = 1; attempt <= FileAttempts; ++attempt) {
        in.console.log.Line(QStringLiteral("  ") + name + QStringLiteral("  (") +
                            QString::number(entry.size) + QStringLiteral(" bytes)"));
        const bool sent = in.Send(FileReceiveCommand(name), entry);
        const bool atPrompt = PromptBackAfterTransfer(in);
        if (sent && atPrompt)
            return {};
        if (StopAsked(in))
            return Stopped();
        if (!atPrompt)
            return Failed(QStringLiteral("no Pico prompt (>) came back after ") + name +
                          (sent ? QStringLiteral(" was sent.") : QStringLiteral(" could not be sent.")));
        if (attempt == 1)
            in.console.log.Line(QStringLiteral("  trying ") + name + QStringLiteral(" again ..."));
    }
    return Failed(QStringLiteral("the file ") + name + QStringLiteral(" could not be sent."));
}

StepResult SendFiles(Install &in)
{
    in.console.log.Line(QStringLiteral("4/6  Sending files ..."));
    for (std::size_t i = 1; i < in.pack.entries.size(); ++i) {
        if (StopAsked(in))
            return Stopped();
        const StepResult r = SendOneFile(in, in.pack.entries[i]);
        if (!r.GoesOn())
            return r;
    }
    return {};
}

StepResult CheckFileSizes(Install &in)
{
    in.console.log.Line(QStringLiteral("5/6  Checking the files on the Pico ..."));
    qint64 matched = 0;
    for (std::size_t i = 1; i < in.pack.entries.size(); ++i) {
        if (StopAsked(in))
            return Stopped();
        const PackEntry &entry = in.pack.entries[i];
        const QString &name = entry.name;
        const BoardResult<FileSizeReading> size = FileSize(in.console.dialogue, name);
        if (!size)
            return NotFinished(FileSizeCommand(name));
        if (size->size == entry.size) {
            ++matched;
            continue;
        }
        in.console.log.Line(QStringLiteral("  ") + name + QStringLiteral(": expected ") +
                            QString::number(entry.size) + QStringLiteral(" bytes, the Pico says: ") +
                            size->shown);
    }
    if (matched != qint64(in.pack.entries.size()) - 1)
        return Failed(QStringLiteral("some files are not the right size (see above)."));
    in.console.log.Line(QStringLiteral("  all ") + QString::number(matched) +
                        QStringLiteral(" files are the right size."));
    return RemoveInstallMark(in);
}

enum class TimerStart { Running, OffNetwork, NoMessage, Stopped };

// The timer's start-up line: its address when the board is on the network, or that it is not.
const QLatin1String RunningAt("running at");
const QLatin1String NotOnNetwork("not on the network");

// The first start-up line of the timer in what the board printed. A line counts once its line end
// has come (a slice of the collection may end inside the address), unless nothing more will come.
QString StartUpLine(const QString &printed, bool printedAll)
{
    const QStringList lines = SplitAtLf(RemoveCr(printed));
    const qsizetype whole = printedAll ? lines.size() : lines.size() - 1;
    for (qsizetype i = 0; i < whole; ++i) {
        if (lines.at(i).contains(RunningAt) || lines.at(i).contains(NotOnNetwork))
            return TrimSpaces(lines.at(i));
    }
    return QString();
}

// The address in a running-at line is the first dotted quad in it ("http://192.168.4.23/"); only a
// host's own address can be opened: a timer that prints 0.0.0.0 runs on a board that has none.
bool HasUnicastAddress(const QString &line)
{
    QString candidate;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const QChar c = i < line.size() ? line.at(i) : QChar();
        if (c.isDigit() || c == QLatin1Char('.')) {
            candidate += c;
            continue;
        }
        const qint64 address = ParseDottedQuad(candidate);
        if (address >= 0)
            return IsUnicastAddress(address);
        candidate.clear();
    }
    return false;
}

// Restarts the board and collects what it prints until the timer's start-up line, for as long as
// the board may take to join its network and start the timer; empty when the board did not come
// back or the user stopped.
QString CollectStartUp(Install &in)
{
    BoardDialogue::RestartPlan plan;
    plan.upWhen = [](const QString &printed) { return !StartUpLine(printed, false).isEmpty(); };
    const BoardDialogue::Restarted restarted =
        in.console.dialogue.Restart(QLatin1String(BoardCommand::CpuRestart), plan);
    in.port = in.console.port.PortName();
    in.console.port.Close();
    switch (restarted.end) {
    case BoardDialogue::RestartEnd::Back:
    case BoardDialogue::RestartEnd::NoPrompt:
        return restarted.bootText;
    case BoardDialogue::RestartEnd::PortNotBack:
    case BoardDialogue::RestartEnd::Refused:
    case BoardDialogue::RestartEnd::NotTyped:
    case BoardDialogue::RestartEnd::Stopped:
        break;
    }
    return QString();
}

TimerStart StartTimer(Install &in)
{
    in.console.log.Line(QStringLiteral("6/6  Starting the timer ..."));
    const QString printed = CollectStartUp(in);
    for (const QString &piece : SplitAtLf(RemoveCr(printed))) {
        const QString line = TrimSpaces(piece);
        if (!line.isEmpty())
            in.console.log.Line(QStringLiteral("  ") + line);
    }
    const QString startUp = StartUpLine(printed, true);
    if (startUp.contains(RunningAt) && HasUnicastAddress(startUp)) {
        in.console.log.Line(QString());
        in.console.log.Line(
            QStringLiteral("DONE. The timer is running. Open the address shown above in a web browser."));
        return TimerStart::Running;
    }
    // The timer started, but without a network its web pages cannot be reached: the Wi-Fi settings
    // stored are the fault, and sending them again restarts the board and the timer with them.
    if (!startUp.isEmpty()) {
        in.console.log.Line(QString());
        in.console.log.Step(
            QStringLiteral("The timer is running, but the Pico is not on the Wi-Fi network, so "
                           "its web pages cannot be opened. Check the network name and "
                           "password and send the Wi-Fi settings again."),
            NextStep::SendAgain);
        return TimerStart::OffNetwork;
    }
    if (StopAsked(in))
        return TimerStart::Stopped;
    in.console.log.Line(QString());
    in.console.log.Line(
        QStringLiteral("The files are all on the Pico, but the start-up message did not show. Unplug the "
                       "Pico, plug it in again, wait 30 seconds, then open its address in a browser."));
    return TimerStart::NoMessage;
}

// Steps 1 to 5; `step` is left at the step that ended the run.
StepResult RunSteps(Install &in, int &step)
{
    using Step = StepResult (*)(Install &);
    const Step steps[] = {Connect, ClearOldProgram, InstallBootLoader, SendFiles, CheckFileSizes};
    for (step = 1; step <= int(std::size(steps)); ++step) {
        const StepResult r = steps[step - 1](in);
        if (!r.GoesOn())
            return r;
        in.StepDone(step);
        if (StopAsked(in))
            return Stopped(); // the step is done; the next one is not begun
    }
    step = StepCount;
    return {};
}

// What the next install does after a stop at `step`. From step 2 on the board may hold some of the
// pack's files; identification then takes it for an unfinished install, which the install goes over.
void LogNextInstall(Install &in, int step)
{
    if (step <= 1)
        in.console.log.Step(QString(), NextStep::InstallAgain);
    else
        in.console.log.Step(
            QString(), NextStep::FinishInstall,
            QStringLiteral(" the install starts over and replaces what this one put on the Pico."));
}

void LogStopLines(Install &in, const QString &reason, const char *boardState, int step)
{
    in.console.port.Close();
    in.console.log.Line(QString());
    in.console.log.Line(QStringLiteral("INSTALL STOPPED: ") + reason);
    if (boardState)
        in.console.log.Line(QLatin1String(boardState));
    LogNextInstall(in, step);
}

// A stop asked for by the user; whatever failed after the request (a transfer cut short, a restart
// not waited for) is its doing, not the board's.
Outcome StoppedByUser(Install &in, int step)
{
    LogStopLines(in, QStringLiteral("stopped by you at step %1/%2.").arg(step).arg(StepCount),
                 BoardAfterStop[qBound(1, step, StepCount) - 1], step);
    return Outcome::Stopped;
}

Outcome RunConfirmedInstall(Install &in)
{
    in.reporter().ClearLog();
    in.ShowProgress(0);
    // The boot loader goes to flash, not among the files: it is named apart, so the count here is
    // the count the size check gives.
    const qsizetype files = qsizetype(in.pack.entries.size()) - 1;
    in.console.log.Line(QStringLiteral("Install on ") + in.port + QStringLiteral(": the boot loader and ") +
                        QString::number(files) +
                        (files == 1 ? QStringLiteral(" file (") : QStringLiteral(" files (")) +
                        QString::number(in.pack.contentTotal / 1024) + QStringLiteral(" KB)."));

    int step = 0;
    const StepResult result = RunSteps(in, step);
    if (!result.GoesOn() && StopAsked(in))
        return StoppedByUser(in, step);
    if (!result.GoesOn()) {
        LogStopLines(in, result.reason, nullptr, step);
        return Outcome::Failed;
    }
    const TimerStart started = StartTimer(in);
    in.timerStarted = started == TimerStart::Running || started == TimerStart::OffNetwork;
    in.StepDone(StepCount);
    if (started == TimerStart::Stopped)
        return StoppedByUser(in, StepCount);
    return started == TimerStart::Running ? Outcome::Done : Outcome::Failed;
}

} // namespace

InstallResult InstallTimer(BoardConsole &console, const InstallRequest &request)
{
    Install in{console, request, InstallPack(), request.port};
    InstallResult result;
    result.port = request.port;
    if (!PreconditionsHold(in) || !Confirmed(in))
        return result;
    result.outcome = RunConfirmedInstall(in);
    result.port = in.port;
    result.timerRunning = in.timerStarted;
    return result;
}
