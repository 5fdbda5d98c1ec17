#pragma once

#include <QStringList>

struct ToolContext;

// The ports that open now (opened and closed at once, nothing sent), in the platform's order. With
// none, the log says why the others did not open and what to do.
QStringList ListFreePorts(ToolContext &ctx);
