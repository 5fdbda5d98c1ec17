// Placeholder until this subsystem is built.
#include "wifi/stored_settings_reader.h"
void ReadStoredSettings(ToolContext &, const QString &, const QString &) {}
void SelectCountry(ToolContext &, const QString &) {}
