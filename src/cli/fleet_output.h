#pragma once

#include "foundation/operation_outcome.h"
#include "foundation/reporter.h"

#include <QString>
#include <QVector>
#include <cstdio>
#include <mutex>

// What boards side by side print, from their own threads: each line written whole, under one lock,
// so that no two boards' lines mix.
class FleetOutput {
public:
    void WriteLine(FILE *to, const QString &line);
    std::mutex &Lock() { return mutex_; }

private:
    std::mutex mutex_;
};

// One board's reporter in a run over several: its log lines on standard output and its refusals on
// standard error, each prefixed with its port; no progress bar; questions answered yes ahead
// (--yes) or no. The refusal is kept as the reason the board was left.
class FleetBoardReporter : public Reporter {
public:
    FleetBoardReporter(FleetOutput &output, const Reporter &words, const QString &port, bool answeredAhead)
        : output_(output), words_(words), port_(port), answeredAhead_(answeredAhead)
    {
    }

    void Log(const QString &line) override;
    void ClearLog() override {}
    void Progress(int) override {}
    void Refuse(const Refusal &refusal) override;
    bool Ask(const QString &question) override;
    QString Words(NextStep step) const override { return words_.Words(step); }
    void PointAt(NextStep) override {}
    void PointAtFix(const QString &) override {}
    StopKind Pump() override { return StopKind::None; }

    QString Refused() const { return refused_; }

private:
    QString Prefixed(const QString &line) const;

    FleetOutput &output_;
    const Reporter &words_;
    QString port_;
    bool answeredAhead_;
    QString refused_;
};

// One row of the table that ends a run over several boards.
struct FleetRow {
    QString port;
    QString done;    // what was done there
    QString outcome; // how it ended, in words
    QString address; // the board's address, when it reported one
    Outcome result = Outcome::Failed;
    bool counts = true; // false: a listed port with no Pico, which --all passes over
};

// The table, its columns aligned, on standard output.
void PrintFleetSummary(FleetOutput &output, const QStringList &headings, const QVector<FleetRow> &rows);
// 0 when every board succeeded; else 130 when any was stopped, or 1.
int FleetExitStatus(const QVector<FleetRow> &rows);
// The words of an outcome in the table.
QString OutcomeWords(Outcome outcome);
