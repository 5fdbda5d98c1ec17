// pico-wifi-setup-demo: the real window on the real clock, whose ports are simulated boards, so that
// every button can be tried without hardware.
#include "app/real_clock.h"
#include "app/tool_context.h"
#include "app/window/main_window.h"
#include "app/window/window_event_loop.h"
#include "sim/demo_boards.h"
#include "sim/demo_port_names.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    RealClock clock;
    const std::unique_ptr<SimulatedBoards> boards = DemoBoards::Make(clock);
    DemoPortNames portNames;
    MainWindow window;
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" (demo: simulated boards)"));
    ToolContext ctx(window, clock, *boards, portNames);
    WindowEventLoop loop(window, ctx);
    loop.StartUp();
    return loop.Run();
}
