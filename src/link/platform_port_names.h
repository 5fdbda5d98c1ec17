#pragma once

#include "seams/port_names.h"

#include <memory>

// The port names of the platform the tool was built for.
std::unique_ptr<PortNames> CreatePlatformPortNames();

// Device names in natural order: by the name before the trailing number, then by that number, so
// ttyACM2 comes before ttyACM10.
bool PortNameNaturallyBefore(const QString &a, const QString &b);
QStringList SortPortNamesNaturally(QStringList names);
