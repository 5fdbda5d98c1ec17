// pico-wifi-setup-demo: the real window on the real clock, whose ports are simulated boards, so that
// every button can be tried without hardware.
#include "demo/demo_boards.h"
#include "demo/demo_port_names.h"
#include "link/real_clock.h"
#include "window/display_check.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"
#include "window_logic/window_session.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const QtMessageHandler usual =
        ExitOneLineWithoutDisplay("pico-wifi-setup-demo: no display to open the window on. On a terminal use "
                                  "pico-wifi-setup-cli --demo instead (pico-wifi-setup-cli --help).");
    QApplication app(argc, argv);
    qInstallMessageHandler(usual);
    RealClock clock;
    const std::unique_ptr<SimulatedBoards> boards = DemoBoards::Make(clock);
    DemoPortNames portNames;
    MainWindow window;
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" (demo: simulated boards)"));
    WindowSession ctx(window, clock, *boards, portNames);
    WindowEventLoop loop(window, ctx);
    loop.StartUp();
    return loop.Run();
}
