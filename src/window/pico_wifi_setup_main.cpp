#include "link/platform_port_names.h"
#include "link/qt_serial_device.h"
#include "link/real_clock.h"
#include "link/socket_page_fetch.h"
#include "link/thread_side_by_side.h"
#include "window/demo_window.h"
#include "window/display_check.h"
#include "window/main_window.h"
#include "window/window_arguments.h"
#include "window/window_event_loop.h"
#include "window_logic/window_seam.h"
#include "window_logic/window_session.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {

// --help and --version: on the terminal where there is one; a Windows program of the window has
// none, so there the text comes in a message box.
int Tell(int argc, char *argv[], const QString &text)
{
#ifdef Q_OS_WIN
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, QString::fromLatin1(ToolTitle), text);
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    std::puts(text.toUtf8().constData());
#endif
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const WindowStart start = ParseWindowArguments(arguments);
    if (start == WindowStart::Help)
        return Tell(argc, argv, WindowHelpText());
    if (start == WindowStart::Version)
        return Tell(argc, argv, WindowVersionText());

    const QtMessageHandler usual =
        ExitOneLineWithoutDisplay("pico-wifi-setup: no display to open the window on. On a terminal use "
                                  "pico-wifi-setup-cli instead (pico-wifi-setup-cli --help).");
    QApplication app(argc, argv);
    qInstallMessageHandler(usual);
    if (start == WindowStart::Demo)
        return RunDemoWindow();
    RealClock clock;
    QtSerialDeviceProvider serial;
    const std::unique_ptr<PortNames> portNames = CreatePlatformPortNames();
    MainWindow window;
    SocketPageFetch pages(clock);
    WindowSession ctx(window, clock, serial, *portNames, pages);
    // Boards side by side (a search's ports), each job's port opened through a provider of its own.
    ThreadSideBySide sideBySide([] { return std::make_shared<QtSerialDeviceProvider>(); });
    ctx.tool.sideBySide = &sideBySide;
    WindowEventLoop loop(window, ctx);
    loop.StartUp();
    return loop.Run();
}
