#pragma once

#include "seams/serial_device.h"

#include <QString>

struct ToolContext;

// What to tell the user after "Could not open <port>.": the cause, and what fixes it. The group
// and the command that grants access come from the platform's port names.
QString OpenFailureAdvice(const ToolContext &ctx, const QString &portName, OpenFailure why);
// The same for the board port's last open.
QString BoardPortOpenAdvice(const ToolContext &ctx, const QString &portName);
