#pragma once

// Facts about the Wi-Fi form that the window, the reader of the stored settings and the sender share.

// What the mask field shows until the user edits it: the mask of almost every home network.
constexpr const char *SuggestedMask = "255.255.255.0";
// ComboCountry's items read like "AT - Austria": the code the board takes is their first two letters.
constexpr int CountryCodeLength = 2;
// Said by every operation that needs the board's port when none is given.
constexpr const char *ChoosePortFirst = "Choose the COM port of the Pico first.";
