#include "discovery/board_search.h"

#include "discovery/board_identification.h"
#include "discovery/port_listing.h"
#include "link/board_console.h"

#include <QVector>

namespace {

// One run's findings, by list index.
struct SearchTable {
    explicit SearchTable(int rows) : portKind(rows, BoardKind::None), storedOptions(rows) {}
    QVector<BoardKind> portKind; // None: no board answered there
    QStringList storedOptions;
    int answeredCount = 0;
    int newBoardCount = 0;
};

// A new board before any other; among equals the one listed first. A board whose FILES answer was
// not understood is not taken for a new one: its contents were never seen, and the install erases
// them.
int ChooseBoard(const SearchTable &table, int probed)
{
    for (int i = 0; i < probed; ++i) {
        if (table.portKind[i] == BoardKind::New)
            return i;
    }
    for (int i = 0; i < probed; ++i) {
        if (table.portKind[i] != BoardKind::None)
            return i;
    }
    return -1;
}

// Every named cause is worth a line, since the user can fix it: a port that is not there, not
// allowed, not a serial device, or held by another program (a terminal left open on the Pico).
bool NamesAFix(OpenFailure why)
{
    return why != OpenFailure::None && why != OpenFailure::Other;
}

// Identifies the board on each of these rows of the list, in the order given; stops early when a
// stop is asked for.
void ProbePorts(BoardConsole &console, const QStringList &entries, const QVector<int> &rows,
                const QStringList &installFileNames, SearchTable &table)
{
    for (const int i : rows) {
        const QString name = entries.at(i);
        console.Log(QStringLiteral("Looking for a Pico on ") + name + QStringLiteral(" ..."));
        const Identification found = IdentifyBoard(console, name);
        if (found.answered) {
            ++table.answeredCount;
            table.storedOptions[i] = found.optionListReply;
            table.portKind[i] = ClassifyFilesReply(found.filesReply, installFileNames);
            ReportBoardKind(console, name, table.portKind[i], found.programWasStopped);
            if (table.portKind[i] == BoardKind::New)
                ++table.newBoardCount;
        } else if (NamesAFix(console.LastOpenFailure())) {
            console.ReportOpenFailure(name);
        }
        if (console.StopAsked())
            return;
    }
}

} // namespace

BoardSearchResult SearchForBoard(BoardConsole &console, const QStringList &candidates,
                                 const QStringList &installFileNames)
{
    const QStringList entries = candidates.mid(0, MaxListedPorts);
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
    ProbePorts(console, entries, piRows, installFileNames, table);
    if (table.answeredCount > 0 && !otherRows.isEmpty()) {
        QStringList skipped;
        for (const int i : otherRows)
            skipped.append(entries.at(i));
        console.Log(QStringLiteral("Not probed: ") + skipped.join(QStringLiteral(", ")) +
                    QStringLiteral(" (not Raspberry Pi USB devices)."));
    } else if (!console.StopAsked()) {
        ProbePorts(console, entries, otherRows, installFileNames, table);
    }

    if (table.answeredCount == 0) {
        console.LogStep(QStringLiteral("No Pico answered on any listed port. "), NextStep::PlugInAndDetect);
        return {};
    }

    BoardSearchResult result;
    result.found = true;
    result.index = ChooseBoard(table, rows);
    result.portName = entries.at(result.index);
    result.optionListReply = table.storedOptions[result.index];
    result.kind = table.portKind[result.index];

    console.Log(QString());
    if (table.answeredCount >= 2)
        console.LogStep(QString::number(table.answeredCount) + QStringLiteral(" Picos found. Selected ") +
                            result.portName + QStringLiteral(". Check that this is the right one "),
                        NextStep::ChooseAnotherPort);
    if (table.newBoardCount >= 2)
        console.Log(QStringLiteral("More than one NEW Pico is plugged in: unplug the others so there is no "
                                   "mix-up."));
    return result;
}
