#pragma once

#include "firmware/wifi_option.h"
#include "link/board_dialogue.h"

#include <QString>
#include <optional>

// What OPTION LIST tells of a board. Every OPTION LIST starts with the firmware's banner ("WebMite
// MMBasic RP2040 Edition V6.03.00RC25"), then a line for each option set.
struct BoardOptions {
    QString listing; // the answer as it came (masked), which the send's confirmation shows whole
    // The banner names MMBasic: a device that merely shows a ">" is not taken for a Pico.
    bool namesMmBasic = false;
    WifiLine wifi;
    // The autorun is the install's: "OPTION AUTORUN  1,NORESET", and no line that starts like an
    // autorun line in another form.
    bool autorunSlot1 = false;
    // An autorun is set in a form OPTION LIST prints ("OPTION AUTORUN  ON", a slot, either with
    // ",NORESET"): the board starts a program by itself when it restarts.
    bool autorunSet = false;
    // The port of "OPTION TCP SERVER PORT 80" (or "80, 20000", the second number the server's
    // response time in ms): the board's web server, which the timer's pages are served by. 0 when no
    // such line shows.
    int tcpServerPort = 0;
};

// Reads an OPTION LIST answer (echo and prompt included).
BoardOptions ReadOptions(const QString &listing);

// How OPTION LIST is typed: on a fresh line (a lone CR first, which takes whatever the board printed
// before), or at once, to a board known to be at its prompt.
enum class OptionsAsked { OnFreshLine, AtPrompt };

// OPTION LIST read as far as the board answered it: a board that names MMBasic and then does not
// finish is still a Pico, and the send's confirmation shows whatever came.
struct OptionsAnswer {
    BoardOptions options;               // read from what came, whole or not
    std::optional<BoardEnd> unfinished; // how the answer ended when its prompt did not come back
};
OptionsAnswer ListOptions(BoardDialogue &dialogue, OptionsAsked asked);
// The options once the board finished its answer; otherwise how the answer ended.
BoardResult<BoardOptions> Options(BoardDialogue &dialogue, OptionsAsked asked);
