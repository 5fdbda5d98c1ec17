#pragma once

#include "seams/port_names.h"
#include "seams/serial_device.h"

#include <QString>

// What to tell the user after "Could not open <port>.": the cause, and what fixes it. The group
// and the command that grants access come from the platform's port names.
QString OpenFailureAdvice(const PortNames &portNames, const QString &portName, OpenFailure why);
