#pragma once

#include <QString>

struct ToolContext;

// The port in ComboComPort as the operations use it: spaces at both ends removed, then made
// ready as the platform names its ports (upper-cased on Windows).
QString SelectedPortName(const ToolContext &ctx);
