// Placeholder until this subsystem is built.
#include "discovery/port_listing.h"
void ListComPorts(ToolContext &) {}
