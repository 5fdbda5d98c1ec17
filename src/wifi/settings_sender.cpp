// Placeholder until this subsystem is built.
#include "wifi/settings_sender.h"
void SendSettings(ToolContext &) {}
int SendOptionCommand(ToolContext &, const QString &, const QString &) { return 0; }
