#pragma once

struct ToolContext;

void SearchForBoard(ToolContext &ctx);
