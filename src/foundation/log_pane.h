#pragma once

#include <QString>

struct ToolContext;

// The only operations that write to LogPane.
void LogLine(ToolContext &ctx, const QString &text);
void ClearLog(ToolContext &ctx);
// Every occurrence of the password in use replaced by eight asterisks.
QString MaskSecret(const ToolContext &ctx, const QString &text);
