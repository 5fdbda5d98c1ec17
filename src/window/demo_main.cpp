// pico-wifi-setup-demo: the real window on the real clock, whose ports are simulated boards, so that
// every button can be tried without hardware (pico-wifi-setup --demo, under a name of its own for a
// shortcut).
#include "window/demo_window.h"
#include "window/display_check.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const QtMessageHandler usual =
        ExitOneLineWithoutDisplay("pico-wifi-setup-demo: no display to open the window on. On a terminal use "
                                  "pico-wifi-setup-cli --demo instead (pico-wifi-setup-cli --help).");
    QApplication app(argc, argv);
    qInstallMessageHandler(usual);
    return RunDemoWindow();
}
