#pragma once

#include <QString>

// Where the window's log points at one of its controls, the command line says it in its own terms:
// the sentence is reworded for a terminal, and the command to run next is remembered for the one
// "next:" line printed after the log.
enum class NextStep { None, Detect, Send, Install };

struct TerminalLine {
    QString text;                   // the line as a terminal user reads it
    NextStep next = NextStep::None; // what the window's wording pointed at
};

TerminalLine InTerminalTerms(const QString &windowLine);

// "pico-wifi-setup-cli send --port /dev/ttyACM0 --ssid NAME" and the like; empty for None.
QString NextCommand(NextStep step, const QString &port, bool demo);
