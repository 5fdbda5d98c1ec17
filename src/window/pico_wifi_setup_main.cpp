#include "foundation/tool_context.h"
#include "link/platform_port_names.h"
#include "link/qt_serial_device.h"
#include "link/real_clock.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    RealClock clock;
    QtSerialDeviceProvider serial;
    const std::unique_ptr<PortNames> portNames = CreatePlatformPortNames();
    MainWindow window;
    ToolContext ctx(window, clock, serial, *portNames);
    WindowEventLoop loop(window, ctx);
    loop.StartUp();
    return loop.Run();
}
