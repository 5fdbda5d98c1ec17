#pragma once

#include "window_logic/window_seam.h"

#include <QStringList>

enum class ControlKind {
    Label,
    EditableCombo,
    DropDownList,
    Button,
    Field,
    PasswordField,
    Check,
    Progress,
    Log
};
enum class ControlFont { Normal, Bold, Small };

// One control of the main window as it opens. The Qt window and the tests' window without widgets are
// both built from this table, so they start from the same form.
struct ControlRow {
    ControlId id;
    ControlKind kind;
    int x, y, width, height; // device-independent pixels inside the window
    const char *text;        // its text, or a field's starting value
    ControlFont font = ControlFont::Normal;
    bool enabled = true;
    bool checked = false;
    bool countryItems = false; // holds the country list, its first item selected
    bool shown = true;
};

// The 26 controls in id order, which is also the keyboard's tab order.
extern const ControlRow ControlTable[ControlCount];

// The items of a control as it opens: ComboCountry's countries, nothing for the others.
QStringList StartingItems(const ControlRow &row);
