#pragma once

#include "foundation/operation_outcome.h"

#include <QString>

struct ToolContext;

// SEND TO PICO: checks the form, sends OPTION WIFI (and the TCP server ports when ticked), then
// confirms what the board stored with OPTION LIST.
Outcome SendSettings(ToolContext &ctx);
// One OPTION command and the wait for the restart it causes. The board is looked for by usbSerial
// (its USB serial number, when known) if it is not back under comPort; comPort then follows it.
int SendOptionCommand(ToolContext &ctx, QString &comPort, const QString &usbSerial, const QString &command);
