#pragma once

#include <QStringList>

// "None (not sent)", the first item of ComboCountry.
extern const char *const NoCountryItem;
// The countries of ComboCountry in order, ended by an empty text.
extern const char *const CountryList[];
// The items of ComboCountry: NoCountryItem, then the countries ("AT - Austria", ...).
QStringList CountryItems();
