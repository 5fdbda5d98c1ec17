#pragma once

#include <QString>
#include <QtGlobal>

struct ToolContext;

bool IdentifyBoard(ToolContext &ctx, const QString &portName);
qint64 ClassifyFilesReply(const QString &reply);
void ReportBoardKind(ToolContext &ctx, const QString &portName, qint64 kind);
