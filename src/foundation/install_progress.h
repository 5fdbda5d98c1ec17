#pragma once

#include <QtGlobal>

struct ToolContext;

// The install's progress bar, in thousandths of the pack's content: `done` bytes of the transfer
// running now, after progressBase bytes of the ones before it.
void ShowProgress(ToolContext &ctx, qint64 done);
