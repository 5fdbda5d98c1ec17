/*
 * Sets the window's close question on construction and empties it on destruction, so leaving the
 * scope that holds the object withdraws the question, early returns included.
 */
#include "window_logic/install_close_question.h"

#include "window_logic/window_seam.h"

InstallCloseQuestion::InstallCloseQuestion(Window &window) : window_(window)
{
    window_.SetCloseQuestion(QStringLiteral(
        "An install is running. If you close the window now, the install stops at its next safe step and "
        "the Pico is left half-installed; the next Detect finds it and INSTALL TIMER finishes it. Close "
        "anyway?"));
}

InstallCloseQuestion::~InstallCloseQuestion()
{
    window_.SetCloseQuestion(QString());
}
