#include "window_logic/control_table.h"

#include "chains/country_list.h"
#include "foundation/form_facts.h"

// Rows step down from y = 18; each label sits 3 pixels below its row and each side button 1 pixel
// above it, so their texts line up with the fields'.
const ControlRow ControlTable[ControlCount] = {
    {ControlId::LabelComPort, ControlKind::Label, 20, 21, 110, 22, "COM port"},
    {ControlId::ComboComPort, ControlKind::EditableCombo, 140, 18, 210, 26, ""},
    {ControlId::ButtonDetect, ControlKind::Button, 360, 17, 100, 28, "Detect"},
    {ControlId::LabelSsid, ControlKind::Label, 20, 59, 110, 22, "SSID"},
    {ControlId::ComboSsid, ControlKind::EditableCombo, 140, 56, 210, 26, ""},
    {ControlId::ButtonScan, ControlKind::Button, 360, 55, 100, 28, "Scan"},
    {ControlId::LabelPassword, ControlKind::Label, 20, 95, 110, 22, "Password"},
    {ControlId::FieldPassword, ControlKind::PasswordField, 140, 92, 250, 26, ""},
    // Switches the password box between dots and the typed text.
    {ControlId::CheckShowPassword, ControlKind::Check, 400, 93, 60, 24, "Show"},
    {ControlId::LabelServerName, ControlKind::Label, 20, 131, 110, 22, "Server name"},
    {ControlId::FieldServerName, ControlKind::Field, 140, 128, 320, 26, ""},
    {ControlId::LabelIpAddress, ControlKind::Label, 20, 167, 110, 22, "IP address"},
    {ControlId::FieldIpAddress, ControlKind::Field, 140, 164, 320, 26, ""},
    {ControlId::LabelMask, ControlKind::Label, 20, 203, 110, 22, "Mask"},
    {ControlId::FieldMask, ControlKind::Field, 140, 200, 320, 26, SuggestedMask},
    {ControlId::LabelGateway, ControlKind::Label, 20, 239, 110, 22, "Gateway"},
    {ControlId::FieldGateway, ControlKind::Field, 140, 236, 320, 26, ""},
    {ControlId::LabelCountry, ControlKind::Label, 20, 275, 110, 22, "Country"},
    {ControlId::ComboCountry, ControlKind::DropDownList, 140, 272, 210, 26, "", ControlFont::Normal, true,
     false, true},
    {ControlId::CheckTcpPorts, ControlKind::Check, 140, 310, 320, 24, "Also set TCP server port 80, 20000",
     ControlFont::Normal, true, true},
    // 62 high at least: the window makes it as high as its wrapped lines need and moves the controls
    // below it down by as much.
    {ControlId::LabelRules, ControlKind::Label, 20, 340, 440, 62,
     "Rules: SSID and password are required (WPA password 8 to 63 characters). The server name is "
     "optional (up to 27 characters). IP address, mask and gateway go together (all three or none) and need "
     "a server name. A country (optional, must match where the Pico is used) does not need one.",
     ControlFont::Small},
    {ControlId::ButtonSend, ControlKind::Button, 140, 414, 210, 38, "SEND TO PICO", ControlFont::Bold},
    // Only a board known to hold Wi-Fi settings and no files may get the timer.
    {ControlId::ButtonInstall, ControlKind::Button, 140, 462, 210, 38, "INSTALL TIMER", ControlFont::Bold,
     false},
    {ControlId::ProgressInstall, ControlKind::Progress, 20, 506, 440, 16, ""},
    // Shown only while an operation runs, at the right end of the progress bar's row, which makes room.
    {ControlId::ButtonStop, ControlKind::Button, 390, 501, 70, 26, "Stop", ControlFont::Normal, true, false,
     false, false},
    {ControlId::LogPane, ControlKind::Log, 20, 532, 440, 228, ""},
};

QStringList StartingItems(const ControlRow &row)
{
    if (!row.countryItems)
        return {};
    return CountryItems();
}
