#pragma once

#include <QString>
#include <QStringList>

struct ToolContext;
struct PackSource;

// The pack built into the program.
PackSource CarriedPack();
QString ReadPackLine(ToolContext &ctx);
bool ReadInstallPack(ToolContext &ctx);
// The names under which the install stores the pack's files on a board: every entry after the boot
// loader, which goes to flash instead. Empty when the pack is damaged.
QStringList InstallFileNames(ToolContext &ctx);
