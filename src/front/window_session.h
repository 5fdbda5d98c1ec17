#pragma once

#include "foundation/board_kind.h"
#include "foundation/tool_context.h"
#include "front/window_reporter.h"
#include "install/install_pack.h"
#include "link/board_console.h"
#include "seams/window.h"

// What the window shows between its handlers, beyond its controls.
struct AppState {
    // The port identified last, by name: an index would point at another port once Detect has
    // rebuilt the list. Empty at start and whenever the list is rebuilt.
    QString lastProbedPort;
    BoardKind boardKind = BoardKind::None;
    BoardHoldings boardHoldings; // what an install would erase or replace on that board
    bool wifiConfigured = false; // the board in the port box holds Wi-Fi settings
};

// The window's side of the tool: its controls, the seams the operations reach the board through,
// and the console they share. One for the whole run.
struct WindowSession {
    WindowSession(Window &window, Clock &clock, SerialDeviceProvider &serial, PortNames &portNames)
        : window(window), clock(clock), serial(serial), portNames(portNames), reporter(window),
          tool(reporter, clock, serial, portNames), console(tool), pack(CarriedPack())
    {
    }

    Window &window;
    Clock &clock;
    SerialDeviceProvider &serial;
    PortNames &portNames;
    WindowReporter reporter;
    ToolContext tool;
    BoardConsole console;
    AppState state;
    PackSource pack; // the carried pack unless a test gives another
};
