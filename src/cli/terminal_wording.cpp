/*
 * Rewords log lines written for the window so that they make sense on a command line, and builds
 * the command to run next. InTerminalTerms runs a line through the whole table, swapping each
 * phrase it finds and noting the step that goes with it. NextCommand later turns such a step into
 * text the user can type. A phrase has to match the window's wording exactly, or the line passes
 * through unchanged.
 */
#include "cli/terminal_wording.h"

namespace {

// One phrase to swap. A next of None changes the words only and leaves the step found so far
// alone.
struct Rewording {
    const char *window;   // the part of the window's line that names a control
    const char *terminal; // what replaces it
    NextStep next;
};

// Written out as the window's operations log them; the tests compare whole lines, so a change of
// wording on either side shows.
const Rewording Rewordings[] = {
    {" Fill in the Wi-Fi boxes and press SEND TO PICO; INSTALL TIMER stays greyed out until the Wi-Fi is "
     "set up.",
     "", NextStep::Send},
    {". Open the SSID list and pick one:", ":", NextStep::Send},
    {"then press Detect.", "then run detect again.", NextStep::Detect},
    {"Plug it in and press Detect, or type the settings.",
     "Plug it in and run detect again, or name the port with --port.", NextStep::Detect},
    {"(or choose another COM port in the list).", "(or name another with --port).", NextStep::None},
    {"INSTALL TIMER is switched off for it:", "install refuses it:", NextStep::None},
    {"INSTALL TIMER is now available.", "The timer can be installed now.", NextStep::Install},
    {"Set up the Wi-Fi first: fill in the SSID and password and press SEND TO PICO.",
     "Set up the Wi-Fi first.", NextStep::Send},
    {"The install goes on only when you answer its question yourself.",
     "Run install without --yes to answer its question yourself.", NextStep::None},
    {"Nothing is lost: press INSTALL TIMER again to start over.",
     "Nothing is lost: run install again to start over.", NextStep::Install},
    {"Press INSTALL TIMER again to finish:", "Run install again to finish:", NextStep::Install},
};

} // namespace

TerminalLine InTerminalTerms(const QString &windowLine)
{
    TerminalLine line{windowLine, NextStep::None};
    for (const Rewording &r : Rewordings) {
        const QString window = QString::fromLatin1(r.window);
        // Looks for the phrase anywhere in the line and minds upper and lower case, so the text
        // around it is kept: "2 found. Open the SSID list and pick one:" becomes "2 found:".
        if (!line.text.contains(window))
            continue;
        line.text.replace(window, QString::fromLatin1(r.terminal));
        // The loop goes on after a match, so if several entries fit, the last one with a step
        // decides.
        if (r.next != NextStep::None)
            line.next = r.next;
    }
    return line;
}

QString NextCommand(NextStep step, const QString &port, bool demo)
{
    const QString program =
        demo ? QStringLiteral("pico-wifi-setup-cli --demo ") : QStringLiteral("pico-wifi-setup-cli ");
    // NAME marks the place the user has to fill in when no port is known.
    const QString shownPort = port.isEmpty() ? QStringLiteral("NAME") : port;
    switch (step) {
    case NextStep::None:
        break;
    case NextStep::Detect:
        return program + QStringLiteral("detect");
    case NextStep::Send:
        return program + QStringLiteral("send --port ") + shownPort + QStringLiteral(" --ssid NAME");
    case NextStep::Install:
        return program + QStringLiteral("install --port ") + shownPort + QStringLiteral(" --yes");
    }
    return QString();
}
