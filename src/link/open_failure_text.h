#pragma once

#include "seams/port_names.h"
#include "seams/serial_device.h"

#include <QString>

// What to tell the user after "Could not open <port>.": the cause, and what fixes it. The group
// and the command that grants access come from the platform's port names.
QString OpenFailureAdvice(const PortNames &portNames, const QString &portName, OpenFailure why);
// The fix alone, as a next step to take: a command to run where there is one. Empty for a cause
// that names no fix (an open that failed for another reason).
QString OpenFailureFix(const PortNames &portNames, const QString &portName, OpenFailure why);
