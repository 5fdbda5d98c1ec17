#pragma once

#include "seams/window.h"

#include <QFont>

class QWidget;

// The three fonts of the window: the face is "Segoe UI" where the system has it, else the
// platform's own UI face, so the texts keep their sizes on every system.
struct WindowFonts {
    QFont normal; // 10 pt: every control not named below
    QFont bold;   // 10 pt bold: ButtonSend, ButtonInstall
    QFont small;  // 8 pt: LabelRules
};
WindowFonts CreateWindowFonts();

// Creates the 24 controls as children of `parent`, in id order (which gives the keyboard tab
// order), at their places and with their texts, fonts and initial states. controls[id] receives
// the widget of each id; controls[0] stays empty.
void CreateControls(QWidget *parent, const WindowFonts &fonts, QWidget *controls[ControlCount + 1]);
