#pragma once

#include "foundation/tool_context.h"

#include <QVector>
#include <functional>

// One board's part of a run over several: `job` is its place in the order given, `tool` its own
// context.
using SideJob = std::function<void(int job, ToolContext &tool)>;

// Each job runs in a context of its own, through front.sideBySide (one after another on this thread
// when it has none): its own reporter and stop, the front end's clock and port names, and a
// provider from the runner. A stop the front end hears reaches every job at its next pump, without a
// "Stopping ..." of its own (the front end's log said it once).

// The jobs' lines go to the front end's reporter on the calling thread, job by job in the order
// given and each job's lines together, whatever order the jobs end in: the log reads as if they had
// run one after another. A job asks no question (it is answered no) and draws no progress.
void RunSideBySideInOrder(ToolContext &front, int count, const SideJob &job);
// Job i reports to reporters[i] as it goes, from the job's own thread.
void RunSideBySideLive(ToolContext &front, const QVector<Reporter *> &reporters, const SideJob &job);
