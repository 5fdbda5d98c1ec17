#pragma once

#include "foundation/operation_outcome.h"
#include "wifi/settings_form.h"
#include "wifi/settings_validation.h"

#include <QString>

class BoardConsole;
class Reporter;

// What a send came to.
struct SendResult {
    Outcome outcome = Outcome::Failed;
    // The board was seen to hold the settings sent; with outcome Failed it did not join the network.
    bool stored = false;
    QString port;    // where the board is now: it may have come back under another name
    QString address; // the board's address on the network it joined, when it showed one
};

// Shows why the form cannot be sent (the first rule it breaks) and returns that rule; one whose rule
// is Kept, with nothing shown, for a form that keeps every rule.
SettingsProblem RefuseBrokenForm(Reporter &reporter, const SettingsForm &form);
// What a send is asked to do.
struct SendRequest {
    SettingsForm form;
    // OPTION TCP SERVER PORT after OPTION WIFI: the timer's web pages need the board's web server.
    bool tcpPorts = true;
};

// Checks the form, sends OPTION WIFI (and the TCP server ports when asked), then confirms what the
// board stored with OPTION LIST and whether it joined the network. The password shows as eight
// asterisks where the tool typed it: in the command line logged and in the board's echo of it.
SendResult SendSettings(BoardConsole &console, const SendRequest &request);
// What one OPTION command after which the board restarts came to.
struct OptionCommandResult {
    bool sent = false; // the command reached the board
    bool back = false; // the board is at its prompt again, its port open
    QString bootText;  // what the board printed as it started (its join among it)
};

// One OPTION command and the wait for the restart it causes, from the board's prompt (the port is
// opened and the prompt checked first when the console is closed) to the board back at its
// prompt; the console follows a board that comes back under another name.
OptionCommandResult SendOptionCommand(BoardConsole &console, const QString &command);
