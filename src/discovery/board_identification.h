#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct ToolContext;

bool IdentifyBoard(ToolContext &ctx, const QString &portName);
// installFileNames: the names under which the install pack puts its files on a board; a board that
// holds only those (and bootcount) is an earlier install that did not finish.
qint64 ClassifyFilesReply(const QString &reply, const QStringList &installFileNames);
void ReportBoardKind(ToolContext &ctx, const QString &portName, qint64 kind);
