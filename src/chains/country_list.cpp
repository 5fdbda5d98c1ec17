/*
 * Holds the country choices as a fixed table and turns them into the item list, with the "not
 * sent" choice in front.
 */
#include "chains/country_list.h"

// The header's extern declarations give these constants external linkage; without them a const at
// this level would be private to this source.
const char *const NoCountryItem = "None (not sent)";

const char *const CountryList[] = {
    "WW - Worldwide (default)",
    "XX - Worldwide",
    "AT - Austria",
    "AU - Australia",
    "BE - Belgium",
    "BR - Brazil",
    "CA - Canada",
    "CH - Switzerland",
    "CL - Chile",
    "CN - China",
    "CO - Colombia",
    "CZ - Czechia",
    "DE - Germany",
    "DK - Denmark",
    "EE - Estonia",
    "ES - Spain",
    "FI - Finland",
    "FR - France",
    "GB - United Kingdom",
    "GR - Greece",
    "HK - Hong Kong",
    "HU - Hungary",
    "IL - Israel",
    "IN - India",
    "IS - Iceland",
    "IT - Italy",
    "JP - Japan",
    "KE - Kenya",
    "KR - South Korea",
    "LI - Liechtenstein",
    "LT - Lithuania",
    "LU - Luxembourg",
    "LV - Latvia",
    "MT - Malta",
    "MX - Mexico",
    "MY - Malaysia",
    "NG - Nigeria",
    "NL - Netherlands",
    "NO - Norway",
    "NZ - New Zealand",
    "PE - Peru",
    "PH - Philippines",
    "PL - Poland",
    "PT - Portugal",
    "SE - Sweden",
    "SG - Singapore",
    "SI - Slovenia",
    "SK - Slovakia",
    "TH - Thailand",
    "TR - Turkey",
    "TW - Taiwan",
    "US - United States",
    "ZA - South Africa",
    "",
};

QStringList CountryItems()
{
    QStringList items{QString::fromLatin1(NoCountryItem)};
    // The empty text is the only end mark, so it must stay last. Items sit one place after their
    // table index: CountryList[0], "WW", becomes item 1.
    for (int i = 0; CountryList[i][0] != '\0'; ++i)
        items.append(QString::fromLatin1(CountryList[i]));
    return items;
}
