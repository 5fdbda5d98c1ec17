/*
 * Carries values between the window's controls and the settings the operations work with, in both
 * directions. Reading collects the raw texts and leaves the port's normalising and the building of
 * the form to shared helpers. Filling writes a board's stored settings into the boxes and records
 * in the session whether Wi-Fi is set up, which SetBusy later uses to decide on INSTALL TIMER.
 * Names from a board may be shown in an altered form, so the session keeps the real name behind
 * the shown one, and reading swaps it back.
 */
#include "window_logic/window_form.h"

#include "chains/typed_settings.h"
#include "foundation/form_facts.h"
#include "foundation/shown_name.h"
#include "foundation/text_rules.h"
#include "wifi/settings_validation.h"
#include "window_logic/window_session.h"

void SetBusy(WindowSession &session, bool busy)
{
    // INSTALL TIMER is worked out from the session state at the moment of the call, so boardKind
    // and wifiConfigured must be up to date before SetBusy(session, false); a later change does
    // not reach the button until the next call.
    Window &window = session.window;
    const bool idle = !busy;
    // Reset on entering the busy state only, so the bar keeps its last value after an operation
    // ends.
    if (busy && window.Progress() != 0)
        window.SetProgress(0);
    window.SetEnabled(ControlId::ButtonSend, idle);
    window.SetEnabled(ControlId::ButtonDetect, idle);
    window.SetEnabled(ControlId::ButtonScan, idle);
    window.SetEnabled(ControlId::ButtonInstall,
                      idle && InstallAllowed(session.state.boardKind, session.state.wifiConfigured));
    window.SetEnabled(ControlId::ComboComPort, idle);
    window.SetShown(ControlId::ButtonStop, busy);
}

QString SelectedPortName(const WindowSession &session)
{
    return TypedPortName(session.portNames, session.window.Text(ControlId::ComboComPort));
}

namespace {

QString SelectedCountryCode(const Window &window)
{
    // Both ends are checked because the index may be negative when nothing is selected; with 5
    // items, only 1 to 4 give a code.
    const int index = window.SelectedIndex(ControlId::ComboCountry);
    const QStringList items = window.Items(ControlId::ComboCountry);
    // Item 0 is "None (not sent)".
    if (index <= 0 || index >= items.size())
        return QString();
    // The item's text must begin with its code, since only the first CountryCodeLength characters
    // are taken.
    return items.at(index).left(CountryCodeLength);
}

} // namespace

SettingsForm ReadSettingsForm(const WindowSession &session)
{
    const Window &window = session.window;
    TypedSettings typed;
    typed.comPort = window.Text(ControlId::ComboComPort);
    typed.ssid = window.Text(ControlId::ComboSsid);
    // The lookup uses the trimmed text, but without an entry the text stays exactly as typed,
    // spaces included. With an entry, the board's own name replaces the shown one, so the form
    // carries the real SSID.
    typed.ssid = session.state.namesBehindShown.value(TrimSpaces(typed.ssid), typed.ssid);
    typed.password = window.Text(ControlId::FieldPassword);
    typed.serverName = window.Text(ControlId::FieldServerName);
    typed.ipAddress = window.Text(ControlId::FieldIpAddress);
    typed.mask = window.Text(ControlId::FieldMask);
    typed.gateway = window.Text(ControlId::FieldGateway);
    typed.countryCode = SelectedCountryCode(window);
    return BuildSettingsForm(session.portNames, typed);
}

namespace {

// The control each field of the form is typed or picked in.
struct FieldControl {
    SettingsField field;
    ControlId control;
};
// A field without a row here gets no focus when it is refused: the search in FocusRefusedField
// then ends without a match.
constexpr FieldControl FieldControls[] = {
    {SettingsField::ComPort, ControlId::ComboComPort},
    {SettingsField::Ssid, ControlId::ComboSsid},
    {SettingsField::Password, ControlId::FieldPassword},
    {SettingsField::ServerName, ControlId::FieldServerName},
    {SettingsField::IpAddress, ControlId::FieldIpAddress},
    {SettingsField::Mask, ControlId::FieldMask},
    {SettingsField::Gateway, ControlId::FieldGateway},
    {SettingsField::Country, ControlId::ComboCountry},
};

} // namespace

void FocusRefusedField(WindowSession &session, SettingsField field)
{
    for (const FieldControl &row : FieldControls) {
        if (row.field == field) {
            session.window.SetFocus(row.control);
            return;
        }
    }
}

void SelectCountry(WindowSession &session, const QString &code)
{
    const int index = CountryItemIndex(session.window.Items(ControlId::ComboCountry), code);
    // A negative index means no item has the code, and item 0 is selected instead.
    session.window.SelectItem(ControlId::ComboCountry, index < 0 ? 0 : index);
}

namespace {

// The text the window shows for a name from the board, with the name kept behind it where they differ.
QString ShowBoardName(WindowSession &session, const QString &name)
{
    const QString shown = ShownName(name);
    // Names shown unchanged need no entry, because ReadSettingsForm falls back to the box's text.
    if (shown != name)
        session.state.namesBehindShown.insert(shown, name);
    return shown;
}

} // namespace

void HidePassword(WindowSession &session)
{
    session.window.SetChecked(ControlId::CheckShowPassword, false);
}

void EmptyStoredFields(WindowSession &session)
{
    Window &window = session.window;
    window.SetText(ControlId::ComboSsid, QString());
    window.SetText(ControlId::FieldServerName, QString());
    window.SetText(ControlId::FieldIpAddress, QString());
    window.SetText(ControlId::FieldMask, QLatin1String(SuggestedMask)); // as the window opens: no mask sent
    window.SetText(ControlId::FieldGateway, QString());
    SelectCountry(session, QString());
}

void FillFormFromStored(WindowSession &session, const StoredSettings &stored)
{
    // Set before the early return, so a board without settings also clears what was known of an
    // earlier one.
    session.state.wifiConfigured = stored.present;
    Window &window = session.window;
    // The board never shows its password, so the one in the box belongs to another board or to none:
    // the user types it again either way.
    window.SetText(ControlId::FieldPassword, QString());
    if (!stored.present) {
        EmptyStoredFields(session);
        return;
    }
    // Goes through ShowBoardName, unlike the other fields, so that sending the form back unedited
    // uses the stored name and not its shown form.
    window.SetText(ControlId::ComboSsid, ShowBoardName(session, stored.ssid));
    window.SetText(ControlId::FieldServerName, stored.serverName);
    window.SetText(ControlId::FieldIpAddress, stored.ipAddress);
    window.SetText(ControlId::FieldMask, stored.mask.isEmpty() ? QLatin1String(SuggestedMask) : stored.mask);
    window.SetText(ControlId::FieldGateway, stored.gateway);
    SelectCountry(session, stored.countryCode);
}

void OfferNetworks(WindowSession &session, const QVector<FoundNetwork> &networks)
{
    Window &window = session.window;
    // Read before the list is cleared and written back last, so whatever clearing and adding do to
    // the box's text, the name in it survives.
    const QString shown = window.Text(ControlId::ComboSsid);
    window.ClearItems(ControlId::ComboSsid);
    for (const FoundNetwork &network : networks)
        window.AddItem(ControlId::ComboSsid, ShowBoardName(session, network.ssid));
    window.SetText(ControlId::ComboSsid, shown);
}

void ShowBoardPort(WindowSession &session, const QString &portName)
{
    Window &window = session.window;
    // The match is exact, letter case included, and gives -1 for a port not in the list; its name
    // is then put in the box as text without adding an item.
    const int listed = int(window.Items(ControlId::ComboComPort).indexOf(portName));
    if (listed >= 0)
        window.SelectItem(ControlId::ComboComPort, listed);
    else
        window.SetText(ControlId::ComboComPort, portName);
}
