#include "discovery/board_search.h"

#include "discovery/board_identification.h"
#include "foundation/log_pane.h"
#include "foundation/tool_context.h"
#include "link/open_failure_text.h"
#include "link/serial_port_facility.h"

#include <QVector>

namespace {

constexpr int SearchRows = 100;

// One run's findings, by list index.
struct SearchTable {
    qint64 portKind[SearchRows] = {};
    QString storedOptions[SearchRows];
    int answeredCount = 0;
    int newBoardCount = 0;
};

// A new board before any other; among equals the one listed first. A board whose FILES answer was
// not understood is not taken for a new one: its contents were never seen, and the install erases
// them.
int ChooseBoard(const SearchTable &table, int probed)
{
    for (int i = 0; i < probed; ++i) {
        if (table.portKind[i] == BoardKindNew)
            return i;
    }
    for (int i = 0; i < probed; ++i) {
        if (table.portKind[i] >= 1)
            return i;
    }
    return -1;
}

// A port taken by another program since the listing is simply no board; the other causes are
// worth a line, since the user can fix them (a named port that is not there, or not allowed).
bool NamesAFix(OpenFailure why)
{
    return why == OpenFailure::NoDevice || why == OpenFailure::PermissionDenied ||
           why == OpenFailure::NotSerial;
}

// Identifies the board on each of these rows of the list, in the order given; stops early when the
// window is closing.
void ProbePorts(ToolContext &ctx, const QStringList &entries, const QVector<int> &rows,
                const QStringList &installFileNames, SearchTable &table)
{
    for (const int i : rows) {
        const QString name = entries.at(i);
        LogLine(ctx, QStringLiteral("Looking for a Pico on ") + name + QStringLiteral(" ..."));
        table.portKind[i] = 0;
        if (IdentifyBoard(ctx, name)) {
            ++table.answeredCount;
            table.storedOptions[i] = ctx.state.optionListReply;
            table.portKind[i] = ClassifyFilesReply(ctx.state.filesReply, installFileNames);
            ReportBoardKind(ctx, name, table.portKind[i]);
            if (table.portKind[i] == BoardKindNew)
                ++table.newBoardCount;
        } else if (NamesAFix(SerialOpenFailure(ctx, BoardPort))) {
            LogLine(ctx, QStringLiteral("Could not open ") + name + QStringLiteral(". ") +
                             BoardPortOpenAdvice(ctx, name));
        }
        if (ctx.state.quitRequested)
            return;
    }
}

} // namespace

BoardSearchResult SearchForBoard(ToolContext &ctx, const QStringList &installFileNames)
{
    const QStringList entries = ctx.window.Items(ControlId::ComboComPort);
    if (entries.isEmpty())
        return {};

    ClearLog(ctx);
    ctx.state.boardKind = BoardKindNone;
    ctx.state.wifiConfigured = 0;

    // A port that costs a whole identification to rule out is worth skipping: Raspberry Pi USB
    // devices go first, and the others are asked only when none of them held a Pico (a board
    // behind a USB-serial adapter shows another vendor, or none).
    const int rows = int(qMin<qsizetype>(entries.size(), SearchRows));
    QVector<int> piRows;
    QVector<int> otherRows;
    for (int i = 0; i < rows; ++i)
        (ctx.portNames.Vendor(entries.at(i)) == UsbVendor::RaspberryPi ? piRows : otherRows).append(i);

    SearchTable table;
    ProbePorts(ctx, entries, piRows, installFileNames, table);
    if (table.answeredCount > 0 && !otherRows.isEmpty()) {
        QStringList skipped;
        for (const int i : otherRows)
            skipped.append(entries.at(i));
        LogLine(ctx, QStringLiteral("Not probed: ") + skipped.join(QStringLiteral(", ")) +
                         QStringLiteral(" (not Raspberry Pi USB devices)."));
    } else if (!ctx.state.quitRequested) {
        ProbePorts(ctx, entries, otherRows, installFileNames, table);
    }

    if (table.answeredCount == 0) {
        LogLine(ctx, QStringLiteral("No Pico answered on any listed port. Plug it in and press Detect, or "
                                    "type the settings."));
        return {};
    }

    const int chosen = ChooseBoard(table, rows);
    const QString chosenName = entries.at(chosen);
    ctx.window.SelectItem(ControlId::ComboComPort, chosen);
    ctx.state.lastProbedPort = chosenName;
    ctx.state.boardKind = table.portKind[chosen];

    LogLine(ctx, QString());
    if (table.answeredCount >= 2)
        LogLine(ctx, QString::number(table.answeredCount) + QStringLiteral(" Picos found. Selected ") +
                         chosenName +
                         QStringLiteral(". Check that this is the right one (or choose another COM port in "
                                        "the list)."));
    if (table.newBoardCount >= 2)
        LogLine(ctx, QStringLiteral("More than one NEW Pico is plugged in: unplug the others so there is no "
                                    "mix-up."));
    BoardSearchResult result;
    result.found = true;
    result.portName = chosenName;
    result.optionListReply = table.storedOptions[chosen];
    return result;
}
