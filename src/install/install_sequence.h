#pragma once

#include <QString>

struct ToolContext;

void InstallTimer(ToolContext &ctx);
void StopInstall(ToolContext &ctx, const QString &reason);
