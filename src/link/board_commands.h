#pragma once

#include "foundation/text_rules.h"

// What the tool types at the MMBasic console, gathered in one place.
namespace BoardCommand {
using ::CarriageReturn;      // ends every command line
constexpr char CtrlC = 0x03; // stops a running program; the prompt comes back
constexpr char Prompt = '>'; // shown when the console is ready for the next line

constexpr const char *OptionList = "OPTION LIST"; // contains "MMBasic"; the OPTION WIFI line
constexpr const char *Files = "FILES";            // one line per entry, then "bytes free"
// FILES stops after each screenful (about 21 entries) with this line and goes on at any key; the
// key is not echoed, and the firmware rubs the line out with CR, spaces and CR.
constexpr const char *PressAnyKey = "PRESS ANY KEY ...";
constexpr char NextPageKey = ' ';
constexpr const char *OptionWifi = "OPTION WIFI "; // the quoted items follow; the board restarts
constexpr const char *OptionTcpServerPort = "OPTION TCP SERVER PORT 80, 20000"; // the board restarts
// The address the board got from its network, "0.0.0.0" until it has joined; an error on firmware
// without Wi-Fi status in MM.INFO.
constexpr const char *PrintIpAddress = "PRINT MM.INFO(IP ADDRESS)";
constexpr const char *WebScan = "WEB SCAN"; // "ssid: ... rssi: ..." lines, then the prompt
constexpr const char *OptionAutorunOff = "OPTION AUTORUN OFF";
constexpr const char *FlashEraseAll = "FLASH ERASE ALL";
constexpr const char *OptionTftpOff = "OPTION TFTP OFF";
constexpr const char *OptionTelnetConsoleOff = "OPTION TELNET CONSOLE OFF";
constexpr const char *OptionAutorunNoReset = "OPTION AUTORUN 1,NORESET";
constexpr const char *New = "NEW";                      // clears program memory
constexpr const char *XmodemReceive = "XMODEM RECEIVE"; // into program memory; " " + quoted name for a file
constexpr const char *FlashOverwrite1 = "FLASH OVERWRITE 1"; // program memory to flash slot 1
constexpr const char *FlashList = "FLASH LIST";              // names "boot loader" when it sits in a slot
constexpr const char *CpuRestart = "CPU RESTART";            // the timer then prints "running at"
} // namespace BoardCommand
