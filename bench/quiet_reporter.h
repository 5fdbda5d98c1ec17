#pragma once

#include "foundation/reporter.h"

// A reporter for the benchmarks: the log is not what they measure, and nobody answers questions.
class QuietReporter : public Reporter {
public:
    void Log(const QString &) override {}
    void ClearLog() override {}
    void Progress(int) override {}
    void Refuse(const Refusal &) override {}
    bool Ask(const QString &) override { return false; }
    QString Words(NextStep) const override { return QString(); }
    void PointAt(NextStep) override {}
    void PointAtFix(const QString &) override {}
    StopKind Pump() override { return StopKind::None; }
};
