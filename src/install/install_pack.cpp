// Placeholder until this subsystem is built.
#include "install/install_pack.h"
#include "app/tool_context.h"
PackSource CarriedPack() { return PackSource(); }
QString ReadPackLine(ToolContext &) { return QString(); }
bool ReadInstallPack(ToolContext &) { return false; }
