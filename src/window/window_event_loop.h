#pragma once

#include "window_logic/window_seam.h"

#include <QObject>
#include <functional>

class MainWindow;
struct WindowSession;

// What a control event runs; the tool's is DispatchControlEvent.
using ControlHandler = std::function<void(WindowSession &, ControlId, bool)>;

// The tool's event loop on Qt's: one handler at a time, each run to its end. Events that arrive
// meanwhile are dropped; a close request only takes the stop request, and the program ends as soon as
// the handler that saw it returns; Stop and Escape take a stop request for that handler alone.
class WindowEventLoop : public QObject {
    Q_OBJECT

public:
    WindowEventLoop(MainWindow &window, WindowSession &ctx, ControlHandler handler);
    WindowEventLoop(MainWindow &window, WindowSession &ctx);

    // Shows the window and runs the start-up discovery; closes the window again if it was asked
    // to close meanwhile.
    void StartUp();
    // Waits for events until the window is closed, then shuts down; the exit code, always 0.
    int Run();

private:
    void RunHandler(const std::function<void()> &handler);

    MainWindow &window_;
    WindowSession &ctx_;
    ControlHandler handler_;
};
