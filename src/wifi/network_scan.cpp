// Placeholder until this subsystem is built.
#include "wifi/network_scan.h"
void ScanNetworks(ToolContext &, int) {}
