#pragma once

#include <QString>
#include <QStringList>

struct ToolContext;

void ReadStoredSettings(ToolContext &ctx, const QString &portName, const QString &optionList);
// Selects the ComboCountry item of a two-letter code; "None (not sent)" for an empty or unknown code.
void SelectCountry(ToolContext &ctx, const QString &code);
// The ComboCountry item of a two-letter code: 0 ("None (not sent)") for none, -1 when unknown.
int CountryItemIndex(const QStringList &items, const QString &code);
