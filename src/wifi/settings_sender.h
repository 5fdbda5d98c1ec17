#pragma once

#include <QString>

struct ToolContext;

void SendSettings(ToolContext &ctx);
int SendOptionCommand(ToolContext &ctx, const QString &comPort, const QString &command);
