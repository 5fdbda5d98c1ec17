/*
 * Locks the window's controls on nonzero busy; zero ends the lock.
 */
#pragma once

#include <QtGlobal>

struct ToolContext;

void SetBusy(ToolContext &ctx, int busy);
