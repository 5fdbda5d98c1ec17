#pragma once

#include <QString>

struct ToolContext;

void ReadStoredSettings(ToolContext &ctx, const QString &portName, const QString &optionList);
void SelectCountry(ToolContext &ctx, const QString &code);
