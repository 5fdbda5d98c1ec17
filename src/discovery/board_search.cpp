#include "discovery/board_search.h"

#include "discovery/board_identification.h"
#include "discovery/port_listing.h"
#include "foundation/side_by_side_jobs.h"
#include "link/board_console.h"
#include "seams/port_names.h"

#include <QVector>
#include <vector>

namespace {

// One run's findings, by list index.
struct SearchTable {
    explicit SearchTable(int rows)
        : portKind(rows, BoardKind::None), holdings(rows), storedWifi(rows), network(rows)
    {
    }
    QVector<BoardKind> portKind; // None: no board answered there
    QVector<BoardHoldings> holdings;
    QVector<WifiLine> storedWifi;
    QVector<std::optional<NetworkStateReading>> network;
    int answeredCount = 0;
    int newBoardCount = 0;
};

// A new board before any other, then one the install may go over without losing anything of the
// user's (an install that did not finish, or the timer installed), then any; among equals the one
// listed first. A board whose answers were not understood is not taken for a new one: its contents
// were never seen, and the install erases them.
int ChooseBoard(const SearchTable &table, int probed)
{
    const QVector<BoardKind> order[] = {
        {BoardKind::New},
        {BoardKind::UnfinishedInstall, BoardKind::Installed},
        {BoardKind::Unrecognised, BoardKind::PackNamedFiles, BoardKind::HasFiles},
    };
    for (const QVector<BoardKind> &kinds : order) {
        for (int i = 0; i < probed; ++i) {
            if (kinds.contains(table.portKind[i]))
                return i;
        }
    }
    return -1;
}

// Every named cause is worth a line, since the user can fix it: a port that is not there, not
// allowed, not a serial device, or held by another program (a terminal left open on the Pico).
bool NamesAFix(OpenFailure why)
{
    return why != OpenFailure::None && why != OpenFailure::Other;
}

// What one port's job found, for the table once every job has ended.
struct PortFindings {
    bool answered = false;
    WifiLine storedWifi;
    std::optional<NetworkStateReading> network;
    BoardFindings findings;
    QStringList stoppedPrograms; // where its break-in stopped a program
};

// Identifies the board on each of these rows of the list at once, each on a console of its own, and
// says what each is in the order given (the log lists each port's lines together, whichever answered
// first). A job that starts after a stop request looks at nothing.
void ProbePorts(BoardConsole &console, const QStringList &entries, const QVector<int> &rows,
                const PackFootprint &pack, SearchTable &table)
{
    std::vector<PortFindings> found(size_t(rows.size()));
    RunSideBySideInOrder(console.Tool(), int(rows.size()), [&](int job, ToolContext &tool) {
        if (tool.stop.Requested())
            return;
        BoardConsole own(tool);
        const QString name = entries.at(rows.at(job));
        own.log.Line(QStringLiteral("Looking for a Pico on ") + name + QStringLiteral(" ..."));
        const Identification identified =
            IdentifyBoard(own, name, BoardDialogue::BreakInWhere::WhereAPicoMayBe);
        PortFindings &port = found[size_t(job)];
        port.stoppedPrograms = own.dialogue.TakeStoppedPrograms();
        if (identified.answered) {
            port.answered = true;
            port.storedWifi = identified.options.wifi;
            port.network = identified.network;
            port.findings = ClassifyBoard(identified, pack);
            ReportBoardKind(own, name, port.findings, identified.programWasStopped);
        } else if (NamesAFix(own.port.LastOpenFailure())) {
            ReportOpenFailure(own, name);
        }
    });
    for (int job = 0; job < rows.size(); ++job) {
        const PortFindings &port = found[size_t(job)];
        console.dialogue.KeepStoppedPrograms(port.stoppedPrograms);
        if (!port.answered)
            continue;
        const int i = rows.at(job);
        ++table.answeredCount;
        table.storedWifi[i] = port.storedWifi;
        table.network[i] = port.network;
        table.portKind[i] = port.findings.kind;
        table.holdings[i] = port.findings.holdings;
        if (table.portKind[i] == BoardKind::New)
            ++table.newBoardCount;
    }
}

} // namespace

BoardSearchResult SearchForBoard(BoardConsole &console, const QStringList &candidates,
                                 const PackFootprint &pack)
{
    const QStringList entries = candidates.mid(0, MaxPortCandidates);
    if (entries.isEmpty())
        return {};

    // A port that costs a whole identification to rule out is worth skipping: Raspberry Pi USB
    // devices go first, and the others are asked only when none of them held a Pico (a board
    // behind a USB-serial adapter shows another vendor, or none).
    const PortNames &portNames = console.Tool().portNames;
    const int rows = int(entries.size());
    QVector<int> piRows;
    QVector<int> otherRows;
    for (int i = 0; i < rows; ++i)
        (portNames.Vendor(entries.at(i)) == UsbVendor::RaspberryPi ? piRows : otherRows).append(i);

    SearchTable table(rows);
    ProbePorts(console, entries, piRows, pack, table);
    if (table.answeredCount > 0 && !otherRows.isEmpty()) {
        QStringList skipped;
        for (const int i : otherRows)
            skipped.append(entries.at(i));
        console.log.Line(QStringLiteral("Not probed: ") + skipped.join(QStringLiteral(", ")) +
                         QStringLiteral(" (not Raspberry Pi USB devices)."));
    } else if (!console.StopAsked()) {
        ProbePorts(console, entries, otherRows, pack, table);
    }

    if (table.answeredCount == 0) {
        console.log.Step(QStringLiteral("No Pico answered on any listed port. "), NextStep::PlugInAndDetect);
        return {};
    }

    BoardSearchResult result;
    result.found = true;
    result.index = ChooseBoard(table, rows);
    result.portName = entries.at(result.index);
    result.storedWifi = table.storedWifi[result.index];
    result.network = table.network[result.index];
    result.kind = table.portKind[result.index];
    result.holdings = table.holdings[result.index];
    for (int i = 0; i < rows; ++i) {
        if (table.portKind[i] != BoardKind::None)
            result.boards.append({entries.at(i), table.portKind[i]});
    }

    console.log.Line(QString());
    if (table.answeredCount >= 2)
        console.log.Step(QString::number(table.answeredCount) + QStringLiteral(" Picos found. Selected ") +
                             result.portName + QStringLiteral(". Check that this is the right one "),
                         NextStep::ChooseAnotherPort);
    if (table.newBoardCount >= 2)
        console.log.Line(
            QStringLiteral("More than one NEW Pico is plugged in: unplug the others so there is no "
                           "mix-up."));
    return result;
}
