#include "link/platform_port_names.h"
#include "link/qt_serial_device.h"
#include "link/real_clock.h"
#include "window/display_check.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"
#include "window_logic/window_session.h"

#include <QApplication>
int main(int argc, char *argv[])
{
    const QtMessageHandler usual =
        ExitOneLineWithoutDisplay("pico-wifi-setup: no display to open the window on. On a terminal use "
                                  "pico-wifi-setup-cli instead (pico-wifi-setup-cli --help).");
    QApplication app(argc, argv);
    qInstallMessageHandler(usual);
    RealClock clock;
    QtSerialDeviceProvider serial;
    const std::unique_ptr<PortNames> portNames = CreatePlatformPortNames();
    MainWindow window;
    WindowSession ctx(window, clock, serial, *portNames);
    WindowEventLoop loop(window, ctx);
    loop.StartUp();
    return loop.Run();
}
