#pragma once

#include "foundation/reporter.h"

#include <QString>

struct ToolContext;

// A text for the log: one line per line feed (carriage returns dropped); a text without a line
// feed is always one line, even an empty one (a spacer), and the empty pieces of a text with line
// feeds are dropped.
void LogText(Reporter &reporter, const QString &text);
void LogLine(ToolContext &ctx, const QString &text);
// A line that ends in, or holds, the front end's words for the next step, which it also points at.
void LogStep(ToolContext &ctx, const QString &before, NextStep step, const QString &after = QString());
// Every occurrence of the secret replaced by eight asterisks.
QString MaskSecret(const QString &secret, const QString &text);
