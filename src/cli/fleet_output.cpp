/*
 * Prints what several boards report at the same time and sums up the run. Each board's
 * FleetBoardReporter puts the port in front of a line and hands it to the one shared FleetOutput,
 * whose lock keeps the line whole. Once the boards have ended, their rows become an aligned table
 * and a single exit status.
 */
#include "cli/fleet_output.h"

#include "cli/cli_commands.h"

#include <QByteArray>
#include <QStringList>

void FleetOutput::WriteLine(FILE *to, const QString &line)
{
    // The bytes are made before the lock is taken, so other boards wait only for the write and the
    // flush.
    const QByteArray bytes = line.toUtf8() + '\n';
    const std::lock_guard<std::mutex> lock(mutex_);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

// A line that names its port first already says whose it is: "COM3: COM3: a new Pico" says it twice.
QString FleetBoardReporter::Prefixed(const QString &line) const
{
    if (line.isEmpty())
        return port_ + QLatin1Char(':');
    if (line.startsWith(port_ + QLatin1Char(':')))
        return line;
    return port_ + QStringLiteral(": ") + line;
}

void FleetBoardReporter::Log(const QString &line)
{
    output_.WriteLine(stdout, Prefixed(line));
}

void FleetBoardReporter::Refuse(const Refusal &refusal)
{
    refused_ = refusal.text;
    // Each line takes the lock by itself, so another board's line may come between two of these;
    // the prefix on each one still tells whose it is.
    for (const QString &line : refusal.text.split(QLatin1Char('\n')))
        output_.WriteLine(stderr, Prefixed(line));
}

bool FleetBoardReporter::Ask(const QString &question)
{
    if (answeredAhead_)
        return true;
    // Several boards cannot share one terminal's answer: the question is a no.
    output_.WriteLine(stderr, Prefixed(question));
    return false;
}

void PrintFleetSummary(FleetOutput &output, const QStringList &headings, const QVector<FleetRow> &rows)
{
    QVector<QStringList> table{headings};
    for (const FleetRow &row : rows)
        table.append({row.port, row.done, row.outcome, row.address});
    QVector<int> widths(headings.size(), 0);
    for (const QStringList &cells : table)
        for (int c = 0; c < cells.size(); ++c)
            widths[c] = qMax(widths[c], int(cells.at(c).size()));
    output.WriteLine(stdout, QString());
    for (const QStringList &cells : table) {
        QString line;
        // Each column but the last is padded to its widest cell plus two: with COM3 and COM12 the
        // width is 5, so both take 7 characters.
        for (int c = 0; c < cells.size(); ++c)
            line += c + 1 < cells.size() ? cells.at(c).leftJustified(widths[c] + 2) : cells.at(c);
        // Trimming drops the padding left at the end when the last cell, such as the address, is
        // empty.
        output.WriteLine(stdout, line.trimmed());
    }
}

int FleetExitStatus(const QVector<FleetRow> &rows)
{
    int status = CliSuccess;
    bool anyBoard = false;
    for (const FleetRow &row : rows) {
        if (!row.counts)
            continue;
        anyBoard = true;
        // A stop outranks a failure wherever it stands: Failed, Stopped, Done gives CliStopped.
        if (row.result == Outcome::Stopped)
            return CliStopped;
        if (row.result != Outcome::Done)
            status = CliFailure;
    }
    return anyBoard ? status : CliFailure; // no Pico answered on any port listed
}

QString OutcomeWords(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return QStringLiteral("done");
    case Outcome::Refused:
        return QStringLiteral("left");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::Stopped:
        return QStringLiteral("stopped");
    }
    return QString();
}
