#pragma once

struct ToolContext;

void ListComPorts(ToolContext &ctx);
