#pragma once

#include "wifi/network_scan.h"
#include "wifi/settings_form.h"
#include "wifi/settings_validation.h"
#include "wifi/stored_settings_reader.h"

struct WindowSession;

// The controls while an operation runs: Send, Detect, Scan and the port box off, Stop shown; INSTALL
// TIMER on only when idle, with Wi-Fi set up, on a board that is not refused. Each operation starts
// with an empty progress bar.
void SetBusy(WindowSession &session, bool busy);
// Gives the focus to the control of the field a refusal is about; a rule about no one field leaves
// the focus where it is.
void FocusRefusedField(WindowSession &session, SettingsField field);
// The port in ComboComPort as the operations use it: spaces at both ends removed, then made ready
// as the platform names its ports (upper-cased on Windows).
QString SelectedPortName(const WindowSession &session);
// The form as it is checked and sent.
SettingsForm ReadSettingsForm(const WindowSession &session);
// The form filled from the settings a board holds, or emptied where it holds none; the password box
// is emptied either way.
void FillFormFromStored(WindowSession &session, const StoredSettings &stored);
// The password box back to dots, as after every identification.
void HidePassword(WindowSession &session);
// The boxes stored settings fill (SSID, server name, addresses, country) as the window opens.
void EmptyStoredFields(WindowSession &session);
// The networks offered in the SSID list; what the user typed or what was read from the board stays.
void OfferNetworks(WindowSession &session, const QVector<FoundNetwork> &networks);
// The port box shows where the board is now, so the next operation goes there too.
void ShowBoardPort(WindowSession &session, const QString &portName);
// Selects the ComboCountry item of a two-letter code; "None (not sent)" for an empty or unknown code.
void SelectCountry(WindowSession &session, const QString &code);
