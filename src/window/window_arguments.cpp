/*
 * Turns the program's arguments into one start choice, and builds the texts shown for the help and
 * version choices.
 */
#include "window/window_arguments.h"

WindowStart ParseWindowArguments(const QStringList &arguments)
{
    // Entry 0 is the program's own name, so the search starts after it; an empty list gives
    // Window.
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return WindowStart::Help;
        if (argument == QLatin1String("--version"))
            return WindowStart::Version;
    }
    // Looked at last, so "--demo --version" gives Version; an unknown argument is passed over, not
    // refused.
    return arguments.mid(1).contains(QLatin1String("--demo")) ? WindowStart::Demo : WindowStart::Window;
}

QString WindowHelpText()
{
    // No newline at the end, since puts adds one on a terminal.
    return QStringLiteral("pico-wifi-setup: prepares a Pico W running MMBasic over its USB serial port.\n"
                          "\n"
                          "  pico-wifi-setup            the window; it finds the board on the serial ports\n"
                          "  pico-wifi-setup --demo     the same window on simulated boards, no Pico needed\n"
                          "  pico-wifi-setup --version  the version\n"
                          "\n"
                          "From a terminal or a command prompt: pico-wifi-setup-cli --help.");
}

QString WindowVersionText()
{
    return QStringLiteral("pico-wifi-setup ") + QString::fromLatin1(PICO_VERSION);
}
