#pragma once

#include "foundation/board_kind.h"
#include "foundation/tool_context.h"
#include "install/install_pack.h"
#include "link/board_console.h"
#include "window_logic/window_reporter.h"
#include "window_logic/window_seam.h"

#include <QHash>

// What the window shows between its handlers, beyond its controls.
struct AppState {
    // The port identified last, by name: an index would point at another port once Detect has
    // rebuilt the list. Empty at start, whenever the list is rebuilt, and when an identification
    // did not find a board. What follows is known of the board found there.
    QString lastProbedPort;
    // The USB serial number of the device behind that port when it was identified (empty where the
    // system does not say): another board plugged in under the same name is not the one identified.
    QString probedUsbSerial;
    BoardKind boardKind = BoardKind::None;
    BoardHoldings boardHoldings; // what an install would erase or replace on that board
    bool wifiConfigured = false; // the board in the port box holds Wi-Fi settings that work
    bool offNetwork = false;     // it was seen not on the network they name
    // The name the tool itself put into the port box last (the first listed, the board a search
    // chose). Any other name there was typed or picked by the user, and Detect searches it first.
    QString portShownByTool;
    // A search has run in this session (the start-up's counts): every Detect after it says so first,
    // since its lines would otherwise repeat the last search's word for word.
    bool searchedOnce = false;
    // Names from the board that hold control characters, by the text the window shows for them
    // (ShownName): a shown name picked from the SSID list, or filled in from the board, is read back
    // as the name itself, so the stand-ins never go to the board as if they were the name.
    QHash<QString, QString> namesBehindShown;
};

// The window's side of the tool: its controls, the seams the operations reach the board through,
// and the console they share. One for the whole run.
struct WindowSession {
    WindowSession(Window &window, Clock &clock, SerialDeviceProvider &serial, PortNames &portNames,
                  PageFetch &pages)
        : window(window), clock(clock), serial(serial), portNames(portNames), reporter(window),
          tool(reporter, clock, serial, portNames, pages), console(tool), pack(CarriedPack())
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
