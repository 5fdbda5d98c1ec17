#pragma once

#include <QString>
#include <QStringList>

// What the window's program was started to do, from its arguments (those Qt takes for itself, such
// as -platform, are left to Qt).
enum class WindowStart {
    Window,  // the window on the computer's serial ports
    Demo,    // --demo: the window on simulated boards
    Help,    // --help or -h
    Version, // --version
};
WindowStart ParseWindowArguments(const QStringList &arguments);
QString WindowHelpText();
QString WindowVersionText();
