#pragma once

#include "foundation/reporter.h"

#include <QStringList>
#include <functional>

// A reporter that keeps what an operation reports, for tests that drive an operation without a
// window: the log lines, each step pointed at (its words are its number in brackets), the last fix,
// and questions answered from a setting. A test acts from inside a running operation (changes a board,
// asks for a stop) in onPump.
class RecordingReporter : public Reporter {
public:
    void Log(const QString &line) override { log.append(line); }
    void ClearLog() override { log.clear(); }
    void Progress(int permille) override { progress.append(permille); }
    void Refuse(const Refusal &refusal) override
    {
        refusals.append(refusal.text);
        refusalKinds.append(refusal.kind);
    }
    bool Ask(const QString &question) override
    {
        questions.append(question);
        return answerYes;
    }
    QString Words(NextStep step) const override { return QStringLiteral("[step %1]").arg(int(step)); }
    void PointAt(NextStep step) override { steps.append(step); }
    void PointAtFix(const QString &text) override { fix = text; }
    StopKind Pump() override
    {
        if (onPump)
            onPump();
        return stopOnPump;
    }

    QStringList log;
    QList<int> progress;
    QStringList refusals;
    QList<Refusal::Kind> refusalKinds; // beside each refusal's text: a front end's title and icon follow it
    QStringList questions;
    QList<NextStep> steps;
    QString fix;
    bool answerYes = false;
    StopKind stopOnPump = StopKind::None;
    std::function<void()> onPump;
};
