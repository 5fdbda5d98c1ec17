#pragma once

#include "foundation/tool_context.h"
#include "seams/serial_device.h"

// How long an open is waited for before the port is given up: a USB serial port opens within
// milliseconds, but a Bluetooth serial port's driver waits for its far device before the open
// returns, for a minute or more, and some drivers never return.
constexpr qint64 OpenStallLimitMs = 3000;

// The wait for one open: short pauses that keep the front end alive (a stop now ends it), until
// `limitMs` have passed.
OpenWait WaitForOpen(ToolContext &tool, qint64 limitMs = OpenStallLimitMs);
