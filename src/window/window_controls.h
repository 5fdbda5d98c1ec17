#pragma once

#include "window_logic/window_seam.h"

#include <QFont>
#include <QRect>

class QWidget;
struct ControlRow;

// The three fonts of the window: the face is "Segoe UI" where the system has it, else the
// platform's own UI face, so the texts keep their sizes on every system.
struct WindowFonts {
    QFont normal; // 10 pt: every control not named below
    QFont bold;   // 10 pt bold: ButtonSend, ButtonInstall
    QFont small;  // 8 pt: LabelRules
};
WindowFonts CreateWindowFonts();

// Whether a control belongs to the window's foot (the two action buttons, the progress bar with its
// Stop button, and the log pane), which stays in view when the form above it has to scroll.
bool IsFootControl(ControlId id);

// Where a control goes in a window `extraWidth` pixels wider than the table's (a form narrowed by its
// scroll bar gives a negative one): the fields and the log take the room, the side buttons keep
// their width and move with the right edge, the labels stay. The log pane's height is set apart.
QRect StretchedGeometry(const ControlRow &row, int extraWidth);

// Creates the 26 controls in id order (which gives the keyboard tab order), at their places and
// with their texts, fonts and initial states: the foot's controls as children of `foot`, the others
// of `form`. controls[id] receives the widget of each id; controls[0] stays empty.
void CreateControls(QWidget *form, QWidget *foot, const WindowFonts &fonts,
                    QWidget *controls[ControlCount + 1]);
