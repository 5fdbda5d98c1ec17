#pragma once

#include "foundation/text_rules.h"

// What the console itself types at MMBasic, and the board's texts it meets. Each query of the
// firmware (src/firmware) owns its own command and reply forms; the install's commands, and OPTION
// LIST that the install types too, are still here.
namespace BoardCommand {
using ::CarriageReturn;      // ends every command line
constexpr char CtrlC = 0x03; // stops a running program; the prompt comes back
constexpr char Prompt = '>'; // shown when the console is ready for the next line
// The firmware's start-up banner ("WebMite MMBasic RP2040 Edition V6.03.00RC25"), which OPTION
// LIST repeats as its first line.
constexpr const char *BannerMark = "MMBasic";

// FILES stops after each screenful (about 21 entries) with this line and goes on at any key; the
// key is not echoed, and the firmware rubs the line out with CR, spaces and CR.
constexpr const char *PressAnyKey = "PRESS ANY KEY ...";
constexpr char NextPageKey = ' ';
// Typed only where a bare "> " came without the line editor's ESC[?7h: firmware before V6.03.00RC0
// prints its prompt so, and so does a program waiting at INPUT "> ". MMBasic answers with the
// product, " 42", which a program that echoes or takes the line does not print.
constexpr const char *PromptProbe = "PRINT 7*6";

// The line editor keeps at most this many characters of a line: it drops every one after them
// without echoing it, and runs what it kept at the CR (EditInputLine).
constexpr int LongestLine = 254;

// Shared by the readers of the options and the install's check of AUTORUN.
constexpr const char *OptionList = "OPTION LIST"; // the firmware's banner, then a line per option set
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
// MMBasic's answer to BoardCommand::PromptProbe, on a line of its own (after a space).
constexpr const char *PromptProbeAnswer = "42";
// The words of the boot loader's first line, a comment naming it, which FLASH LIST shows for its
// slot.
constexpr const char *BootLoaderMark = "boot loader";
constexpr const char *ConnectingToWifi = "connecting to WiFi..."; // "<name> connecting to WiFi..."
constexpr const char *Connected = "Connected ";                   // "Connected <address>": joined
constexpr const char *FailedToConnect = "failed to connect.";     // gave up (refused, not found, 30 s)
} // namespace BoardReply
