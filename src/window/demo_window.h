#pragma once

// The real window on the real clock, whose ports are simulated boards, so that every button can be
// tried without hardware; runs until the window closes. A QApplication must exist.
int RunDemoWindow();
