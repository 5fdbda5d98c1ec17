#include "discovery/board_identification.h"

#include "discovery/board_answers.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/board_console.h"

#include <QRegularExpression>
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
    const BoardDialogue::ReachedPrompt reached = console.dialogue.OpenAtPrompt(portName, IdentifyOpenSeconds);
    if (reached.end != BoardDialogue::Reached::AtPrompt)
        return found;
    found.programWasStopped = reached.programStopped;
    const BoardDialogue::Answer optionList =
        console.dialogue.SendCommand(QString::fromLatin1(BoardCommand::OptionList));
    found.optionListReply = optionList.text;
    // Any device that shows a ">" could get this far; only MMBasic names itself in OPTION LIST.
    if (!found.optionListReply.contains(QLatin1String(BoardReply::MmBasic)) || console.StopNow()) {
        console.port.Close();
        return found;
    }
    found.answered = true;
    // Nothing more is typed after an answer whose prompt did not come back: what was not asked stays
    // unread, and a board whose contents could not be read is not taken for new without a person.
    if (!optionList.complete) {
        console.port.Close();
        return found;
    }
    const BoardDialogue::Answer files = console.dialogue.SendListingCommand(
        QString::fromLatin1(BoardCommand::Files), FilesQuietMs, FilesSafetyLimitMs);
    found.filesReply = files.text;
    // A short reply that ends with the prompt: read until the prompt, not for a fixed time. One cut
    // short leaves the board unrecognised, as a FILES listing cut short does.
    if (files.complete && !console.StopNow()) {
        const BoardDialogue::Answer held =
            console.dialogue.SendCommandUntilPrompt(QString::fromLatin1(BoardCommand::WhatWouldBeErased));
        if (held.complete)
            found.memoryAndFlashReply = held.text;
    }
    console.port.Close();
    return found;
}

namespace {

constexpr qint64 XmodemBlockBytes = 128; // the board stores each received block whole

const PackFile *FindPackFile(const PackFootprint &pack, const QString &name)
{
    for (const PackFile &file : pack.files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

// An XMODEM transfer cut short leaves the blocks the board acknowledged: the firmware writes every
// block whole as it comes and closes the file when the transfer ends with an error.
bool IsWholeOrCutShort(qint64 size, qint64 packSize)
{
    return size >= 0 && size <= packSize && size % XmodemBlockBytes == 0;
}

// OPTION LIST prints the autorun as "OPTION AUTORUN  1" or "OPTION AUTORUN  ON", with ",NORESET"
// after it when set (two spaces: its "OPTION <name> " helper, given "AUTORUN "). A line that starts
// like it in any other form is not the autorun set, and leaves it not known to be set.
bool AutorunIsSlot1(const QString &optionListReply)
{
    static const QRegularExpression known(QStringLiteral("^OPTION AUTORUN  (\\d|ON)(,NORESET)?$"));
    bool slot1 = false;
    for (const QString &piece : SplitAtLf(RemoveCr(optionListReply))) {
        const QString line = TrimSpaces(piece);
        if (!line.simplified().startsWith(QLatin1String("OPTION AUTORUN"), Qt::CaseInsensitive))
            continue;
        if (!known.match(line).hasMatch())
            return false;
        slot1 = line == QLatin1String("OPTION AUTORUN  1,NORESET");
    }
    return slot1;
}

// The program in memory is the pack's when RUN loaded it from a file of the pack that is whole.
bool ProgramIsPacks(const QString &programFile, const QList<ListedFile> &files, const PackFootprint &pack)
{
    const QLatin1String drive("A:/");
    if (!programFile.startsWith(drive))
        return false;
    const QString name = programFile.mid(drive.size());
    const PackFile *packFile = FindPackFile(pack, name);
    if (!packFile)
        return false;
    return std::any_of(files.begin(), files.end(), [&](const ListedFile &file) {
        return file.name == name && file.size == packFile->size;
    });
}

// Files under the pack's names are the install's only beside its marker; without it, only a whole
// finished install (every file, the boot loader and its autorun) shows them to be the install's.
BoardKind KindOf(const BoardHoldings &holdings, bool wholePack, bool autorunSlot1)
{
    const bool usersProgram = holdings.programInMemory && !holdings.programIsPacks;
    if (!holdings.otherFiles.isEmpty() || usersProgram || !UsersSlots(holdings).isEmpty())
        return BoardKind::HasFiles;
    if (holdings.packFiles.isEmpty() && !holdings.bootLoaderInSlot1 && !holdings.programInMemory &&
        !holdings.installMarker)
        return BoardKind::New;
    if (holdings.installMarker)
        return BoardKind::UnfinishedInstall;
    if (wholePack && holdings.bootLoaderInSlot1 && autorunSlot1)
        return BoardKind::Installed;
    if (!holdings.packFiles.isEmpty())
        return BoardKind::PackNamedFiles;
    return BoardKind::UnfinishedInstall;
}

} // namespace

BoardFindings ClassifyBoard(const Identification &found, const PackFootprint &pack)
{
    BoardFindings findings;
    findings.kind = BoardKind::Unrecognised;
    const std::optional<QList<ListedFile>> files = ReadFilesListing(found.filesReply);
    if (!files)
        return findings;
    findings.filesRead = true;
    BoardHoldings &holdings = findings.holdings;
    qsizetype wholePackFiles = 0;
    for (const ListedFile &file : *files) {
        if (!pack.marker.name.isEmpty() && file.name == pack.marker.name && file.size == pack.marker.size) {
            holdings.installMarker = true;
            continue;
        }
        const PackFile *packFile = FindPackFile(pack, file.name);
        if (packFile && IsWholeOrCutShort(file.size, packFile->size)) {
            holdings.packFiles.append(file.name);
            wholePackFiles += file.size == packFile->size ? 1 : 0;
        } else {
            holdings.otherFiles.append(file.name);
        }
    }
    const std::optional<MemoryAndFlash> memory = ReadMemoryAndFlash(found.memoryAndFlashReply);
    if (!memory) {
        // Files of the user's are reason enough, whatever the rest holds.
        if (!holdings.otherFiles.isEmpty())
            findings.kind = BoardKind::HasFiles;
        return findings;
    }
    findings.memoryAndFlashRead = true;
    holdings.programInMemory = memory->programLines > 0;
    holdings.programFile = memory->programFile;
    // Beside the marker, a program that RUN did not load is the boot loader the install received
    // into memory: the install's NEW came before the marker.
    holdings.programIsPacks =
        holdings.programInMemory && (ProgramIsPacks(memory->programFile, *files, pack) ||
                                     (holdings.installMarker && memory->programFile.isEmpty()));
    for (const FlashSlot &slot : memory->flashSlots) {
        if (!slot.inUse)
            continue;
        holdings.slotsInUse.append(slot.number);
        // FLASH LIST quotes the first line as the firmware lists it: spacing may differ from the file's.
        if (slot.number == 1 && !pack.bootLoaderFirstLine.isEmpty() &&
            slot.firstLine.simplified() == pack.bootLoaderFirstLine.simplified())
            holdings.bootLoaderInSlot1 = true;
    }
    const bool wholePack = !pack.files.empty() && wholePackFiles == qsizetype(pack.files.size());
    findings.kind = KindOf(holdings, wholePack, AutorunIsSlot1(found.optionListReply));
    return findings;
}

void ReportBoardKind(BoardConsole &console, const QString &portName, const BoardFindings &findings,
                     bool programWasStopped)
{
    if (programWasStopped)
        LogProgramStopped(console, portName);
    const BoardHoldings &holdings = findings.holdings;
    switch (findings.kind) {
    case BoardKind::New:
        console.log.Line(portName +
                         QStringLiteral(": a new Pico (no files except the firmware's own bootcount). "
                                        "The install pack can be used."));
        return;
    case BoardKind::UnfinishedInstall:
        console.log.Line(portName +
                         QStringLiteral(": a Pico from an earlier install that did not finish (it holds "
                                        "only files of the install pack). The install can finish it: "
                                        "it asks you to confirm first."));
        return;
    case BoardKind::Installed:
        console.log.Step(portName +
                             QStringLiteral(": the timer is installed on this Pico (the install pack's "
                                            "files, the boot loader in flash slot 1 and its autorun). "),
                         NextStep::Reinstall);
        return;
    case BoardKind::HasFiles: {
        // Files alone keep the words they always had; a program or a slot is named.
        const QString held = UsersHoldingsText(holdings);
        const bool usersProgram = holdings.programInMemory && !holdings.programIsPacks;
        const bool filesOnly = !usersProgram && UsersSlots(holdings).isEmpty();
        console.log.Step(portName + (filesOnly ? QStringLiteral(": a Pico that already has files on it. ")
                                               : QStringLiteral(": a Pico that already holds ") + held +
                                                     QStringLiteral(". ")),
                         NextStep::InstallSwitchedOff,
                         QStringLiteral(" the install pack is only for a new, empty Pico."));
        return;
    }
    case BoardKind::PackNamedFiles:
        console.log.Line(portName + QStringLiteral(": a Pico with files under the install pack's names (") +
                         ListText(holdings.packFiles) +
                         QStringLiteral(") that no install of this tool left there: they may be your own. "
                                        "The install asks you before it replaces them."));
        return;
    case BoardKind::Unrecognised:
    case BoardKind::None:
        break;
    }
    if (findings.filesRead)
        console.log.Line(portName +
                         QStringLiteral(": a Pico. Its answer about its program memory and flash slots "
                                        "(FLASH LIST, MEMORY) was not understood, so it is treated as "
                                        "new. The install asks you to confirm."));
    else
        console.log.Line(portName + QStringLiteral(": a Pico. The FILES answer was not understood, so it is "
                                                   "treated as new. The install asks you to confirm."));
}
