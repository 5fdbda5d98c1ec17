#include "discovery/board_identification.h"

#include "firmware/xmodem_block.h"

#include "link/board_console.h"

#include <algorithm>

namespace {
constexpr int IdentifyOpenSeconds = 2;
} // namespace

Identification IdentifyBoard(BoardConsole &console, const QString &portName,
                             BoardDialogue::BreakInWhere breakIn)
{
    Identification found;
    const BoardDialogue::ReachedPrompt reached =
        console.dialogue.OpenAtPrompt(portName, IdentifyOpenSeconds, breakIn);
    if (reached.end)
        return found;
    found.programWasStopped = reached.programStopped;
    const OptionsAnswer listed = ListOptions(console.dialogue, OptionsAsked::OnFreshLine);
    found.options = listed.options;
    // Any device that shows a ">" could get this far; only MMBasic names itself in OPTION LIST.
    if (!found.options.namesMmBasic || console.StopNow()) {
        console.port.Close();
        return found;
    }
    found.answered = true;
    // Nothing more is typed after an answer whose prompt did not come back: what was not asked stays
    // unread, and a board whose contents could not be read is not taken for new without a person.
    if (listed.unfinished) {
        console.port.Close();
        return found;
    }
    const BoardResult<FilesListing> files = Files(console.dialogue);
    // A FILES answer cut short leaves the board unrecognised, and so does one about its memory and
    // flash slots.
    bool answeredAll = false;
    if (files) {
        found.files = *files;
        if (!console.StopNow())
            if (const BoardResult<std::optional<BoardContents>> contents = Contents(console.dialogue)) {
                found.contents = *contents;
                answeredAll = true;
            }
    }
    // Without settings there is no network to be on, and nothing is typed for it.
    if (answeredAll && found.options.wifi.Present() && !console.StopNow())
        if (const BoardResult<NetworkStateReading> network = NetworkState(console.dialogue))
            found.network = *network;
    console.port.Close();
    return found;
}

namespace {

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
    return size >= 0 && size <= packSize && size % XmodemBlockSize == 0;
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
    const FilesListing &files = found.files;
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
    const std::optional<BoardContents> &memory = found.contents;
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
    findings.kind = KindOf(holdings, wholePack, found.options.autorunSlot1);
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
