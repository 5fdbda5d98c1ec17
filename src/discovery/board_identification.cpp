// Placeholder until this subsystem is built.
#include "discovery/board_identification.h"
bool IdentifyBoard(ToolContext &, const QString &) { return false; }
qint64 ClassifyFilesReply(const QString &) { return 3; }
void ReportBoardKind(ToolContext &, const QString &, qint64) {}
bool IdentifySelectedPort(ToolContext &, const QString &) { return false; }
void HandlePortChange(ToolContext &) {}
