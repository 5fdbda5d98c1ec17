#pragma once

#include <QString>

struct ToolContext;

int OpenBoardPort(ToolContext &ctx, const QString &portName, int seconds);
QString CollectReply(ToolContext &ctx, qint64 milliseconds);
int CheckPrompt(ToolContext &ctx);
int BreakIn(ToolContext &ctx);
QString SendCommand(ToolContext &ctx, const QString &command);
QString SendCommandUntilPrompt(ToolContext &ctx, const QString &command);
QString SendLoggedCommand(ToolContext &ctx, const QString &command);
int SendRestartCommand(ToolContext &ctx, const QString &portName, const QString &command);
