#include "window/window_event_loop.h"

#include "foundation/event_pump.h"
#include "window/main_window.h"
#include "window_logic/event_dispatch.h"
#include "window_logic/window_session.h"

#include <QApplication>

WindowEventLoop::WindowEventLoop(MainWindow &window, WindowSession &ctx, ControlHandler handler)
    : window_(window), ctx_(ctx), handler_(std::move(handler))
{
    connect(&window_, &MainWindow::ControlEvent, this, [this](ControlId id, bool isChange) {
        RunHandler([this, id, isChange] { handler_(ctx_, id, isChange); });
    });
}

WindowEventLoop::WindowEventLoop(MainWindow &window, WindowSession &ctx)
    : WindowEventLoop(window, ctx, DispatchControlEvent)
{
}

void WindowEventLoop::StartUp()
{
    window_.PlaceOnScreen();
    window_.show();
    // The start-up search runs handlers, so it runs under the same rules as a button's.
    RunHandler([this] { RunStartUp(ctx_); });
}

int WindowEventLoop::Run()
{
    if (!window_.CloseAsked() && window_.isVisible())
        QApplication::exec();
    ShutDown(ctx_);
    return 0;
}

void WindowEventLoop::RunHandler(const std::function<void()> &handler)
{
    window_.SetHandlerRunning(true);
    handler();
    // What arrived after the handler's last pump also arrived while it ran: drop it too, and learn
    // of a close request refused since then.
    PumpEvents(ctx_.tool);
    window_.SetHandlerRunning(false);
    // Closing the last window ends Qt's event loop.
    if (window_.CloseAsked()) {
        window_.close();
        return;
    }
    // Stop and Escape end the operation that saw them; the next handler starts unstopped.
    ctx_.tool.stop = StopToken();
}
