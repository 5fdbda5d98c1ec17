// Placeholder until this subsystem is built.
#include "install/install_sequence.h"
void InstallTimer(ToolContext &) {}
void StopInstall(ToolContext &, const QString &) {}
