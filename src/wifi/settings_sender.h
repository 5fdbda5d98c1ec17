#pragma once

#include "foundation/operation_outcome.h"
#include "wifi/settings_form.h"

#include <QString>
#include <optional>

class BoardConsole;
class Reporter;

// What a send came to.
struct SendResult {
    Outcome outcome = Outcome::Failed;
    // The board was seen to hold the settings sent; with outcome Failed it did not join the network.
    bool stored = false;
    QString port; // where the board is now: it may have come back under another name
};

// Shows why the form cannot be sent (the first rule it breaks) and returns true; false for a form
// that keeps every rule.
bool RefuseBrokenForm(Reporter &reporter, const SettingsForm &form);
// Checks the form, sends OPTION WIFI (and the TCP server ports when asked), then confirms what the
// board stored with OPTION LIST and whether it joined the network. From the check on, every line
// logged shows the password as eight asterisks.
SendResult SendSettings(BoardConsole &console, const SettingsForm &form, bool tcpPorts);
// One OPTION command and the wait for the restart it causes. The board is looked for by usbSerial
// (its USB serial number, when known) if it is not back under comPort; comPort then follows it.
// With wifiLineBefore, the board's OPTION WIFI line as it was before the command is read into it
// (empty for none; nothing when the board gave no readable OPTION LIST). `sent` becomes true once the
// command has been written to the board. afterRestart: the board is coming back from the restart of
// the command before.
bool SendOptionCommand(BoardConsole &console, QString &comPort, const QString &usbSerial,
                       const QString &command, std::optional<QString> *wifiLineBefore = nullptr,
                       bool *sent = nullptr, bool afterRestart = false);
