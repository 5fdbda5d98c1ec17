#pragma once

#include "foundation/operation_outcome.h"

#include <QString>
#include <optional>

struct ToolContext;

// SEND TO PICO: checks the form, sends OPTION WIFI (and the TCP server ports when ticked), then
// confirms what the board stored with OPTION LIST.
Outcome SendSettings(ToolContext &ctx);
// One OPTION command and the wait for the restart it causes. The board is looked for by usbSerial
// (its USB serial number, when known) if it is not back under comPort; comPort then follows it.
// With wifiLineBefore, the board's OPTION WIFI line as it was before the command is read into it
// (empty for none; nothing when the board gave no readable OPTION LIST).
int SendOptionCommand(ToolContext &ctx, QString &comPort, const QString &usbSerial, const QString &command,
                      std::optional<QString> *wifiLineBefore = nullptr);
