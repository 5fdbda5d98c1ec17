#include "install/install_steps.h"

#include "firmware/file_size_query.h"
#include "firmware/install_commands.h"
#include "firmware/install_readings.h"
#include "firmware/options_query.h"
#include "install/logged_restart.h"
#include "install/xmodem_sender.h"
#include "link/board_commands.h"

#include <functional>
#include <vector>

namespace {

constexpr int ConnectSeconds = 15;
constexpr int FileAttempts = 2;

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

// One thing the install does on the board: a command and how its answer is taken, or a transfer.
using Row = std::function<StepResult(Install &)>;

struct Step {
    const char *title; // its line in the log
    std::vector<Row> rows;
};

// A command whose prompt never came back leaves the board busy with it, or somewhere the tool does
// not know: the next line typed would land there, so the install ends.
StepResult NotFinished(const QString &command)
{
    return Failed(QStringLiteral("the Pico did not finish answering ") + command +
                  QStringLiteral(" (its prompt did not come back)."));
}

// A command sent at the board's prompt, its reply logged; the install ends unless the board finished it.
Row Logged(const QString &command)
{
    return [command](Install &in) {
        if (!in.console.dialogue.SendLoggedCommand(command).complete)
            return NotFinished(command);
        return StepResult();
    };
}

// A command on a fresh line, its reply not logged.
Row Typed(const QString &command)
{
    return [command](Install &in) {
        if (!in.console.dialogue.SendCommand(command).complete)
            return NotFinished(command);
        return StepResult();
    };
}

// A command after which the board may restart; what the install goes on to do rests on its having
// been taken.
Row Restarting(const QString &command, const QString &shownAs)
{
    return [command, shownAs](Install &in) {
        const BoardDialogue::Restarted back = SendLoggedRestart(in.console, command);
        in.port = in.console.port.PortName();
        if (!back.end)
            return StepResult();
        if (*back.end == BoardEnd::Refused)
            return Failed(QStringLiteral("the Pico refused ") + command + QStringLiteral(" (") +
                          back.refusal + QStringLiteral(")."));
        if (*back.end == BoardEnd::NoPrompt && !back.typed)
            return Failed(QStringLiteral("no Pico prompt (>) came back before ") + command +
                          QStringLiteral(", so it was not sent."));
        return Failed(QStringLiteral("the Pico did not come back after ") + shownAs + QStringLiteral("."));
    };
}

Row Restarting(const char *command)
{
    return Restarting(QLatin1String(command), QLatin1String(command));
}

StepResult Connect(Install &in)
{
    if (!in.console.port.Open(in.port, ConnectSeconds))
        return Failed(QStringLiteral("could not open ") + in.port + QStringLiteral(". ") +
                      in.console.port.OpenAdvice(in.port));
    if (!in.console.dialogue.BreakIn())
        return Failed(QStringLiteral("no Pico prompt (>) came back on ") + in.port + QStringLiteral("."));
    return {};
}

// The marker goes on after NEW, so a program found in memory beside it is the install's own boot
// loader and never one of the user's; it goes on before any file of the pack, so a file found under
// a pack name beside it is the install's.
StepResult MarkInstallBegun(Install &in)
{
    const QString name = QLatin1String(InstallMarkerName);
    const QString command = WriteLineCommand(name, InstallMarkerText(in.pack.source));
    const BoardResult<QString> answer = in.console.dialogue.AskLogged(command);
    if (!answer && answer.End() == BoardEnd::Refused)
        return Failed(QStringLiteral("the Pico did not take the file ") + name +
                      QStringLiteral(" that marks an install under way."));
    if (!answer)
        return NotFinished(command);
    return {};
}

// After a transfer the board gives its prompt back once it has closed what it received, and after a
// transfer cut short once its receiver has given up. After a whole transfer that prompt is waited
// for with nothing typed; after one cut short the sender has read the board's last words already, so a
// lone CR asks for it. A board that does not answer by then is asked with Ctrl-C (nothing at its
// prompt; it ends a receiver still waiting) before anything more is typed to it.
bool PromptBackAfterTransfer(Install &in, bool sent)
{
    if (sent && in.console.dialogue.AwaitOwnPrompt())
        return true;
    if (in.console.StopNow())
        return false;
    if (in.console.dialogue.FreshLine())
        return true;
    if (in.console.StopNow())
        return false;
    // A receiver that did not take the end of the transfer still waits for blocks, deaf to Ctrl-C and
    // to a CR: CANs end it (the blocks it stored stay, and the size check tells). A board slow to
    // close the file answers the second lone CR, or the first one late, once it is done.
    const QByteArray cancel = XmodemCancelSequence();
    in.console.port.Write(cancel.constData(), cancel.size());
    return in.console.dialogue.FreshLine() || in.console.dialogue.BreakIn();
}

StepResult SendBootLoader(Install &in)
{
    const PackEntry &bootLoader = in.pack.entries.front();
    if (bootLoader.kind != QLatin1String("B"))
        return Failed(QStringLiteral("the pack has no boot loader."));
    // Without a file name the board takes the boot loader in as its program.
    const bool sent = in.Send(QLatin1String(InstallCommand::XmodemReceive), bootLoader);
    const bool atPrompt = PromptBackAfterTransfer(in, sent);
    if (!sent)
        return Failed(QStringLiteral("the boot loader transfer failed."));
    if (!atPrompt)
        return Failed(QStringLiteral("no Pico prompt (>) came back after the boot loader's transfer."));
    return {};
}

StepResult BootLoaderInSlot(Install &in)
{
    const QString command = QLatin1String(InstallCommand::FlashList);
    const BoardDialogue::Answer flashList = in.console.dialogue.SendLoggedCommand(command);
    if (!flashList.complete)
        return NotFinished(command);
    if (!FlashListShowsBootLoader(flashList.text)) {
        in.console.log.Line(flashList.text);
        return Failed(
            QStringLiteral("the boot loader did not reach flash slot 1 (FLASH LIST shows no boot loader)."));
    }
    return {};
}

StepResult AutorunShown(Install &in)
{
    const BoardResult<BoardOptions> options = Options(in.console.dialogue, OptionsAsked::OnFreshLine);
    if (!options)
        return NotFinished(QLatin1String(BoardCommand::OptionList));
    if (!options->autorunSlot1) {
        in.console.log.Line(options->listing.toUpper());
        return Failed(QStringLiteral("OPTION LIST does not show OPTION AUTORUN 1,NORESET."));
    }
    in.tcpServerPort = options->tcpServerPort;
    return {};
}

// A file, and once more when its transfer failed while the board stayed at its prompt.
Row SendFile(std::size_t index)
{
    return [index](Install &in) {
        const PackEntry &entry = in.pack.entries[index];
        const QString &name = entry.name;
        for (int attempt = 1; attempt <= FileAttempts; ++attempt) {
            in.console.log.Line(QStringLiteral("  ") + name + QStringLiteral("  (") +
                                QString::number(entry.size) + QStringLiteral(" bytes)"));
            const bool sent = in.Send(FileReceiveCommand(name), entry);
            const bool atPrompt = PromptBackAfterTransfer(in, sent);
            if (sent && atPrompt)
                return StepResult();
            if (in.StopAsked())
                return Stopped();
            if (!atPrompt)
                return Failed(QStringLiteral("no Pico prompt (>) came back after ") + name +
                              (sent ? QStringLiteral(" was sent.") : QStringLiteral(" could not be sent.")));
            if (attempt == 1)
                in.console.log.Line(QStringLiteral("  trying ") + name + QStringLiteral(" again ..."));
        }
        return Failed(QStringLiteral("the file ") + name + QStringLiteral(" could not be sent."));
    };
}

Row CheckSize(std::size_t index)
{
    return [index](Install &in) {
        const PackEntry &entry = in.pack.entries[index];
        const BoardResult<FileSizeReading> size = FileSize(in.console.dialogue, entry.name);
        if (!size)
            return NotFinished(FileSizeCommand(entry.name));
        if (size->size == entry.size) {
            ++in.filesOfRightSize;
            return StepResult();
        }
        in.console.log.Line(QStringLiteral("  ") + entry.name + QStringLiteral(": expected ") +
                            QString::number(entry.size) + QStringLiteral(" bytes, the Pico says: ") +
                            size->shown);
        return StepResult();
    };
}

StepResult AllSizesRight(Install &in)
{
    if (in.filesOfRightSize != qint64(in.pack.entries.size()) - 1)
        return Failed(QStringLiteral("some files are not the right size (see above)."));
    in.console.log.Line(QStringLiteral("  all ") + QString::number(in.filesOfRightSize) +
                        QStringLiteral(" files are the right size."));
    return {};
}

// The install, row by row. Every file is on the board at its size before the marker goes: what is
// there then is a finished install.
std::vector<Step> InstallSteps(const Install &in)
{
    Step clear{"2/6  Clearing the old program ...",
               {Restarting(InstallCommand::OptionAutorunOff), Restarting(InstallCommand::FlashEraseAll),
                Logged(QLatin1String(InstallCommand::New))}};
    for (const char *name : LeftoverFiles)
        clear.rows.push_back(Logged(KillIfThereCommand(QLatin1String(name))));
    clear.rows.push_back(MarkInstallBegun);
    clear.rows.push_back(Restarting(InstallCommand::OptionTftpOff));
    clear.rows.push_back(Restarting(InstallCommand::OptionTelnetConsoleOff));

    const Step bootLoader{
        "3/6  Boot loader ...",
        {SendBootLoader, Logged(QLatin1String(InstallCommand::FlashOverwrite1)), BootLoaderInSlot,
         Typed(QLatin1String(InstallCommand::New)),
         Restarting(QLatin1String(InstallCommand::OptionAutorunNoReset), QStringLiteral("OPTION AUTORUN")),
         AutorunShown}};

    Step files{"4/6  Sending files ...", {}};
    Step sizes{"5/6  Checking the files on the Pico ...", {}};
    for (std::size_t i = 1; i < in.pack.entries.size(); ++i) {
        files.rows.push_back(SendFile(i));
        sizes.rows.push_back(CheckSize(i));
    }
    sizes.rows.push_back(AllSizesRight);
    sizes.rows.push_back(Logged(KillIfThereCommand(QLatin1String(InstallMarkerName))));

    return {{"1/6  Connecting ...", {Connect}}, clear, bootLoader, files, sizes};
}

} // namespace

StepResult RunSteps(Install &in, int &step)
{
    const std::vector<Step> steps = InstallSteps(in);
    for (step = 1; step <= int(steps.size()); ++step) {
        const Step &current = steps[std::size_t(step) - 1];
        in.console.log.Line(QLatin1String(current.title));
        for (const Row &row : current.rows) {
            if (in.StopAsked())
                return Stopped();
            const StepResult r = row(in);
            if (!r.GoesOn())
                return r;
        }
        in.StepDone(step);
        if (in.StopAsked())
            return Stopped(); // the step is done; the next one is not begun
    }
    step = StepCount;
    return {};
}
