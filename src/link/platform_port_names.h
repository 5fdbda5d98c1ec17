#pragma once

#include "seams/port_names.h"

#include <memory>

// The port names of the platform the tool was built for; each platform has a file of its own
// (port_names_windows.cpp, port_names_linux.cpp, port_names_macos.cpp).
std::unique_ptr<PortNames> CreatePlatformPortNames();
