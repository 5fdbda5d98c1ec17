#pragma once

#include "seams/port_names.h"

#include <memory>

// The port names of the platform the tool was built for.
std::unique_ptr<PortNames> CreatePlatformPortNames();
