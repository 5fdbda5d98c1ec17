#pragma once

// What the install types at the MMBasic console, and what it reads back.
namespace InstallCommand {
constexpr const char *OptionAutorunOff = "OPTION AUTORUN OFF";
constexpr const char *FlashEraseAll = "FLASH ERASE ALL";
constexpr const char *OptionTftpOff = "OPTION TFTP OFF";
constexpr const char *OptionTelnetConsoleOff = "OPTION TELNET CONSOLE OFF";
constexpr const char *OptionAutorunNoReset = "OPTION AUTORUN 1,NORESET";
constexpr const char *New = "NEW";                      // clears program memory
constexpr const char *XmodemReceive = "XMODEM RECEIVE"; // into program memory; " " + quoted name for a file
constexpr const char *FlashOverwrite1 = "FLASH OVERWRITE 1"; // program memory to flash slot 1
constexpr const char *FlashList = "FLASH LIST";              // names "boot loader" when it sits in a slot
constexpr const char *CpuRestart = "CPU RESTART";            // the timer then prints its start-up line
} // namespace InstallCommand
