// pico-bench-window: the tool's own window (MainWindow and WindowEventLoop, as pico-wifi-setup
// builds them), timed from inside.
//
//   pico-bench-window startup
//       no port to search; prints the instants of main, the first paint and the first idle loop
//       after it (CLOCK_MONOTONIC ns), then closes the window.
//   pico-bench-window press install|detect --port PATH
//       the start-up search over PATH, then one press of the button (message boxes answered Yes),
//       then close; prints wall and CPU time of the start-up and of the press, and peak memory.
#include "bench/bench_clock.h"
#include "bench/fixed_port_names.h"
#include "tests/support/fake_page_fetch.h"

#include "link/qt_serial_device.h"
#include "link/real_clock.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"
#include "window_logic/window_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>

namespace {

// Notes the first paint of any widget of the window, then the first time the loop is idle after it.
class FirstPaint : public QObject {
public:
    qint64 paintNs = 0;
    qint64 idleNs = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && paintNs == 0) {
            paintNs = MonotonicNs();
            QTimer::singleShot(0, this, [this] {
                idleNs = MonotonicNs();
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

// Answers every message box with Yes (or OK), as a user who confirms the install would.
class MessageAnswerer : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                QTimer::singleShot(0, box, [box] {
                    QAbstractButton *button = box->button(QMessageBox::Yes);
                    if (!button)
                        button = box->button(QMessageBox::Ok);
                    if (button)
                        button->click();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

int RunStartUpTiming(qint64 mainNs)
{
    RealClock clock;
    QtSerialDeviceProvider serial;
    FixedPortNames portNames({});
    MainWindow window;
    FirstPaint firstPaint;
    qApp->installEventFilter(&firstPaint);
    FakePageFetch pages(clock);
    WindowSession ctx(window, clock, serial, portNames, pages);
    WindowEventLoop loop(window, ctx);
    const qint64 constructedNs = MonotonicNs();
    loop.StartUp();
    const qint64 startUpNs = MonotonicNs();
    if (firstPaint.idleNs == 0)
        QApplication::exec();
    std::printf("main %lld\nconstructed %lld\nstartup-returned %lld\npaint %lld\nidle %lld\n",
                (long long)mainNs, (long long)constructedNs, (long long)startUpNs,
                (long long)firstPaint.paintNs, (long long)firstPaint.idleNs);
    std::printf("peak-rss-kb %ld\n", PeakRssKb());
    return firstPaint.paintNs > 0 ? 0 : 1;
}

int RunPress(const QString &what, const QString &port)
{
    const ControlId button = what == "install" ? ControlId::ButtonInstall : ControlId::ButtonDetect;
    RealClock clock;
    QtSerialDeviceProvider serial;
    FixedPortNames portNames({port});
    MainWindow window;
    MessageAnswerer answerer;
    qApp->installEventFilter(&answerer);
    FakePageFetch pages(clock);
    WindowSession ctx(window, clock, serial, portNames, pages);
    WindowEventLoop loop(window, ctx);

    const qint64 t0 = MonotonicNs();
    const double c0 = CpuMs();
    loop.StartUp();
    const qint64 t1 = MonotonicNs();
    const double c1 = CpuMs();
    std::printf("startup-wall-ms %.1f\nstartup-cpu-ms %.1f\n", (t1 - t0) / 1e6, c1 - c0);
    std::printf("enabled %d\n", window.IsEnabled(button) ? 1 : 0);
    std::fflush(stdout);

    int status = 1;
    QTimer::singleShot(0, &window, [&] {
        const qint64 p0 = MonotonicNs();
        const double q0 = CpuMs();
        if (auto *b = qobject_cast<QAbstractButton *>(window.Control(button)); b && b->isEnabled()) {
            b->click(); // the handler runs to its end inside the click
            status = 0;
        }
        const qint64 p1 = MonotonicNs();
        const double q1 = CpuMs();
        std::printf("press-wall-ms %.1f\npress-cpu-ms %.1f\n", (p1 - p0) / 1e6, q1 - q0);
        const QString log = static_cast<QPlainTextEdit *>(window.Control(ControlId::LogPane))->toPlainText();
        std::printf("done %d\n", log.contains("DONE.") ? 1 : 0);
        window.close();
    });
    loop.Run();
    std::printf("peak-rss-kb %ld\n", PeakRssKb());
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    const qint64 mainNs = MonotonicNs();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == "startup")
        return RunStartUpTiming(mainNs);
    if (args.value(0) == "press" && args.value(2) == "--port" && args.size() == 4)
        return RunPress(args.value(1), args.value(3));
    std::fputs("usage: pico-bench-window startup | press install|detect --port PATH\n", stderr);
    return 2;
}
