#pragma once

#include <QtGlobal>

struct ToolContext;

void SetBusy(ToolContext &ctx, int busy);
void ShowProgress(ToolContext &ctx, qint64 done);
