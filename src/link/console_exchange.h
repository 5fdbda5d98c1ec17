#pragma once

#include <QString>

struct ToolContext;

int OpenBoardPort(ToolContext &ctx, const QString &portName, int seconds);
QString CollectReply(ToolContext &ctx, qint64 milliseconds);
int CheckPrompt(ToolContext &ctx);
int BreakIn(ToolContext &ctx);
QString SendCommand(ToolContext &ctx, const QString &command);
QString SendCommandUntilPrompt(ToolContext &ctx, const QString &command);
// SendCommand for a listing of unknown length: collected for SendCommand's time and then on until
// the prompt comes back after the echo, or limitMs after the start. Masked, as SendCommand.
QString SendListingCommand(ToolContext &ctx, const QString &command, qint64 limitMs);
QString SendLoggedCommand(ToolContext &ctx, const QString &command);
int SendRestartCommand(ToolContext &ctx, const QString &portName, const QString &command);
