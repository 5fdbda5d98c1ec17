#pragma once

#include "foundation/text_rules.h"

// What the tool types at the MMBasic console, gathered in one place.
namespace BoardCommand {
using ::CarriageReturn;      // ends every command line
constexpr char CtrlC = 0x03; // stops a running program; the prompt comes back
constexpr char Prompt = '>'; // shown when the console is ready for the next line
// The firmware's start-up banner ("WebMite MMBasic RP2040 Edition V6.03.00RC25"), which OPTION
// LIST repeats as its first line.
constexpr const char *BannerMark = "MMBasic";

constexpr const char *OptionList = "OPTION LIST"; // contains "MMBasic"; the OPTION WIFI line
constexpr const char *Files = "FILES";            // one line per entry, then "bytes free"
// FILES stops after each screenful (about 21 entries) with this line and goes on at any key; the
// key is not echoed, and the firmware rubs the line out with CR, spaces and CR.
constexpr const char *PressAnyKey = "PRESS ANY KEY ...";
constexpr char NextPageKey = ' ';
constexpr const char *OptionWifi = "OPTION WIFI "; // the quoted items follow; the board restarts
constexpr const char *OptionTcpServerPort = "OPTION TCP SERVER PORT 80, 20000"; // the board restarts
// The address on the board's network interface: "0.0.0.0" until it has joined, but a static
// address shows before the join and whether or not it worked. An error on firmware without Wi-Fi.
constexpr const char *PrintIpAddress = "PRINT MM.INFO(IP ADDRESS)";
// The Wi-Fi driver's link status of that interface (3: joined, with an address); an error on
// firmware without Wi-Fi status in MM.INFO.
constexpr const char *PrintTcpipStatus = "PRINT MM.INFO(TCPIP STATUS)";
constexpr const char *WebScan = "WEB SCAN"; // "ssid: ... rssi: ..." lines, then the prompt
// What an install would erase, asked in one line with one reply: the file the program in memory was
// loaded from by RUN ("A:/timer.bas"; "NONE" for a typed one or none), a line per flash slot
// (" Slot 1 in use: \"<first line>\"", " Slot 2 available"), then MEMORY's table with its
// "Program (N lines)".
constexpr const char *WhatWouldBeErased = "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY";
// Typed only where a bare "> " came without the line editor's ESC[?7h: firmware before V6.03.00RC0
// prints its prompt so, and so does a program waiting at INPUT "> ". MMBasic answers with the
// product, " 42", which a program that echoes or takes the line does not print.
constexpr const char *PromptProbe = "PRINT 7*6";
} // namespace BoardCommand

// What the board prints by itself as it starts with Wi-Fi settings stored: it joins the network
// before it shows its prompt, with the console blocked meanwhile, and does not try again later.
namespace BoardReply {
// In every error the firmware prints ("Error: ..." and "Error : ..." in its versions; "error" in
// some messages of its drivers).
constexpr const char *ErrorMark = "rror";
// How the firmware's own error lines start, where a line of the answer can hold other text too (a
// flash slot's first line).
constexpr const char *ErrorStart = "Error";
// OPTION LIST's first line, and only MMBasic's console names itself so: a device that merely shows
// a ">" is not taken for a Pico.
constexpr const char *MmBasic = "MMBasic";
// MMBasic's answer to BoardCommand::PromptProbe, on a line of its own (after a space).
constexpr const char *PromptProbeAnswer = "42";
// The last line of FILES: a listing without it was cut short.
constexpr const char *FilesEnd = "bytes free";
// The firmware's own file, which it keeps on every board (its restart count).
constexpr const char *FirmwareFile = "bootcount";
// The words of the boot loader's first line, a comment naming it, which FLASH LIST shows for its
// slot.
constexpr const char *BootLoaderMark = "boot loader";
constexpr const char *ConnectingToWifi = "connecting to WiFi..."; // "<name> connecting to WiFi..."
constexpr const char *Connected = "Connected ";                   // "Connected <address>": joined
constexpr const char *FailedToConnect = "failed to connect.";     // gave up (refused, not found, 30 s)
} // namespace BoardReply
