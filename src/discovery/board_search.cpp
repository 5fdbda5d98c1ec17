// Placeholder until this subsystem is built.
#include "discovery/board_search.h"
void SearchForBoard(ToolContext &) {}
