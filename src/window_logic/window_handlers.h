#pragma once

#include "foundation/operation_outcome.h"

#include <QString>

struct WindowSession;

// The window's handlers: each reads what it needs from the controls, runs the operations, and sets
// the controls from what they return. Finding a board chains operations: identify, fill the form
// from the settings stored on the board, then scan for networks.

// Fills ComboComPort with the ports that open now, the first selected.
void ListComPorts(WindowSession &session);
// Detect, Enter in ComboComPort, and start-up. A port the user typed or picked in the box is
// searched first and alone; without one, or when no board answered there, the ports are listed and
// searched.
Outcome DetectBoard(WindowSession &session);
// Searches the entries already in ComboComPort, fills the form from the board chosen and scans.
// clearLog: the search starts a new log (false when it goes on from a port searched before it).
Outcome SearchPortsAndScan(WindowSession &session, bool clearLog = true);
// Whether what the window knows of a board (its kind, its Wi-Fi settings) is about the board on
// this port now: identified on this port since the window opened, and the same device still there.
bool IdentificationHolds(const WindowSession &session, const QString &portName);
// Identifies the board on one port and fills the form from it (no scan): the log says what it is.
Outcome IdentifyPort(WindowSession &session, const QString &portName);
// The same below what the log shows already.
Outcome IdentifyInLog(WindowSession &session, const QString &portName);
// Called for every change event of ComboComPort (a pick, or a typed name at Enter or focus-out).
void HandlePortChange(WindowSession &session);
// The entry of ComboComPort that a typed name means, matched in letter case as the platform's
// device names are (exactly on Linux and macOS, in any case on Windows); empty for none.
QString ListedPortNamed(const WindowSession &session, const QString &typed);
// SEND TO PICO.
Outcome SendFormSettings(WindowSession &session);
// INSTALL TIMER.
Outcome InstallFromWindow(WindowSession &session);
// Scan: WEB SCAN on the port in the box, the networks into the SSID list, in a new log.
Outcome ScanIntoForm(WindowSession &session);
// The same after a board was found on that port (by a search or a pick): below what the log says of it.
Outcome ScanFoundIntoForm(WindowSession &session);
