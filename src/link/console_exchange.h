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
// the prompt comes back after the echo, until nothing has come for quietMs, or limitMs after the
// start, whichever is first. Masked, as SendCommand.
QString SendListingCommand(ToolContext &ctx, const QString &command, qint64 quietMs, qint64 limitMs);
QString SendLoggedCommand(ToolContext &ctx, const QString &command);
// Sends a command after which the board restarts, and opens its port again once it is back at its
// prompt. A board that came back under another name is followed there: portName becomes that name.
int SendRestartCommand(ToolContext &ctx, QString &portName, const QString &command);
// The USB serial number of the board on this port, read while it is there (empty when unknown).
QString BoardUsbSerialNumber(ToolContext &ctx, const QString &portName);
// OpenBoardPort for a board coming back from a restart. With its USB serial number known, only the
// one port that carries that number is opened, the old name included: a port under the old name
// with another number is another board, and when two ports carry the number neither is opened (that
// is logged). A board found under a new name is logged, the port box shows it, and portName becomes
// its name. Without a serial number, only portName is tried.
int ReopenAfterRestart(ToolContext &ctx, QString &portName, const QString &usbSerial, int seconds);
