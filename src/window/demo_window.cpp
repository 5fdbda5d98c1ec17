/*
 * Runs the real window and its session on simulated boards, port names and web pages.
 */
#include "window/demo_window.h"

#include "demo/demo_boards.h"
#include "demo/demo_page_fetch.h"
#include "demo/demo_port_names.h"
#include "link/real_clock.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"
#include "window_logic/window_session.h"

int RunDemoWindow()
{
    // The order of these locals matters: they are destroyed in reverse, so the clock, boards and
    // window outlive the session and loop built on them.
    RealClock clock;
    const std::unique_ptr<SimulatedBoards> boards = DemoBoards::Make(clock);
    DemoPortNames portNames;
    MainWindow window;
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" (demo: simulated boards)"));
    DemoPageFetch pages(*boards);
    WindowSession ctx(window, clock, *boards, portNames, pages);
    WindowEventLoop loop(window, ctx);
    loop.StartUp();
    return loop.Run();
}
