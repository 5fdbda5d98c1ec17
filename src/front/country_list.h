#pragma once

// "None (not sent)", the first item of ComboCountry.
extern const char *const NoCountryItem;
// The countries of ComboCountry in order, ended by an empty text.
extern const char *const CountryList[];
