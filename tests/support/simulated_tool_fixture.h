#pragma once

#include "tool_fixture.h"

// The tool fixture's ports are simulated boards on its own virtual clock already; this name says so
// where a test relies on it.
using SimulatedToolFixture = ToolFixture;
