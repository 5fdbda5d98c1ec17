#pragma once

#include "firmware/wifi_option.h"

struct SettingsForm;

// The line shows every item of the settings sent: the SSID's UTF-8 bytes, one star for each byte of
// the password's UTF-8, the server name (the board's own PICO name when none was sent), the three addresses
// exactly when an address was sent, and the country sent (none for WW and XX, which clear it; the
// board keeps its country when none is sent, so then any country shown holds).
bool HoldsSentSettings(const WifiLine &wifi, const SettingsForm &form);
