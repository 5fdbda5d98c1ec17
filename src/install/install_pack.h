#pragma once

#include <QString>

struct ToolContext;
struct PackSource;

// The pack built into the program.
PackSource CarriedPack();
QString ReadPackLine(ToolContext &ctx);
bool ReadInstallPack(ToolContext &ctx);
