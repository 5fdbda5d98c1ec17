#include "discovery/board_identification.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/board_console.h"

#include <QStringList>
#include <algorithm>

namespace {
constexpr int IdentifyOpenSeconds = 2;
// A board with many files lists them for longer than a command's usual reply time, so the listing
// is read until the prompt comes back after it, however long that takes, as long as lines keep
// coming. A listing cut short has no "bytes free" line and leaves the board unrecognised, which the
// install does not take for new without a person's answer.
constexpr qint64 FilesQuietMs = 5000;        // no byte for this long: the board has stopped listing
constexpr qint64 FilesSafetyLimitMs = 60000; // a board that never stops printing is left after this
} // namespace

Identification IdentifyBoard(BoardConsole &console, const QString &portName)
{
    Identification found;
    if (!console.Open(portName, IdentifyOpenSeconds))
        return found;
    const bool prompted = console.CheckPrompt();
    // Ctrl-C on the command line: nothing more is sent, not even the break-in.
    if (console.StopNow()) {
        console.Close();
        return found;
    }
    if (!prompted) {
        if (!console.BreakIn()) {
            console.Close();
            return found;
        }
        found.programWasStopped = true;
    }
    found.optionListReply = console.SendCommand(QString::fromLatin1(BoardCommand::OptionList));
    // Any device that shows a ">" could get this far; only MMBasic names itself in OPTION LIST.
    if (!found.optionListReply.contains(QLatin1String("MMBasic")) || console.StopNow()) {
        console.Close();
        return found;
    }
    found.filesReply = console.SendListingCommand(QString::fromLatin1(BoardCommand::Files), FilesQuietMs,
                                                  FilesSafetyLimitMs);
    console.Close();
    found.answered = true;
    return found;
}

static bool IsSkippedFilesLine(const QString &line)
{
    return line.isEmpty() || line.startsWith(QLatin1Char('>')) || line.toLower() == QLatin1String("files") ||
           line.endsWith(QLatin1Char('/')) || line.contains(QLatin1String("<DIR>"));
}

// A file line ends in the file's size and its name ("12:00 01-01-2024      45824  timer.bas"), so a
// name with a space in it ("my timer.bas") is never taken for the pack's file of its last word.
static bool IsInstallFileLine(const QString &line, const QStringList &installFileNames)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2 || !installFileNames.contains(words.last()))
        return false;
    const QString &size = words.at(words.size() - 2);
    return std::all_of(size.begin(), size.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

BoardKind ClassifyFilesReply(const QString &reply, const QStringList &installFileNames)
{
    bool bytesFreeSeen = false;
    int files = 0;
    int foreignFiles = 0; // files that the install did not put there
    for (const QString &rawLine : SplitAtLf(RemoveCr(reply))) {
        const QString line = TrimSpaces(rawLine);
        // The summary line is how a complete listing is recognised; it never names a file.
        if (line.contains(QLatin1String("bytes free"))) {
            bytesFreeSeen = true;
            continue;
        }
        if (IsSkippedFilesLine(line))
            continue;
        const QString lastWord = line.mid(line.lastIndexOf(QLatin1Char(' ')) + 1);
        // The firmware keeps its own restart counter in "bootcount"; a board with only that is new.
        if (lastWord.toLower() == QLatin1String("bootcount"))
            continue;
        ++files;
        if (!IsInstallFileLine(line, installFileNames))
            ++foreignFiles;
    }
    if (!bytesFreeSeen)
        return BoardKind::Unrecognised;
    if (files == 0)
        return BoardKind::New;
    return foreignFiles == 0 ? BoardKind::UnfinishedInstall : BoardKind::HasFiles;
}

void ReportBoardKind(BoardConsole &console, const QString &portName, BoardKind kind, bool programWasStopped)
{
    if (programWasStopped)
        console.LogProgramStopped(portName);
    if (kind == BoardKind::New)
        console.Log(portName + QStringLiteral(": a new Pico (no files except the firmware's own bootcount). "
                                              "The install pack can be used."));
    else if (kind == BoardKind::UnfinishedInstall)
        console.Log(portName +
                    QStringLiteral(": a Pico from an earlier install that did not finish (it holds "
                                   "only files of the install pack). The install can finish it: "
                                   "it asks you to confirm first."));
    else if (kind == BoardKind::HasFiles)
        console.LogStep(portName + QStringLiteral(": a Pico that already has files on it. "),
                        NextStep::InstallSwitchedOff,
                        QStringLiteral(" the install pack is only for a new, empty Pico."));
    else
        console.Log(portName + QStringLiteral(": a Pico. The FILES answer was not understood, so it is "
                                              "treated as new. The install asks you to confirm."));
}
