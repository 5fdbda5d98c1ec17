#include "sim/simulated_boards.h"
#include "support/fake_page_fetch.h"
#include "support/tool_fixture.h"
#include "support/virtual_clock.h"
#include "window/main_window.h"
#include "window/window_event_loop.h"
#include "window_logic/window_session.h"

#include <QImage>
#include <QScreen>
#include <QSet>
#include <QtTest>

// The window as Qt draws it after start-up with one new board plugged in. With PICO_SCREENSHOT set
// to a file name it also saves the picture there (tests/screenshot.sh runs it under Xvfb for the
// README).
class WindowScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void windowIsDrawn();
};

void WindowScreenshotTest::windowIsDrawn()
{
    VirtualClock clock;
    SimulatedBoards boards(clock);
    boards.Add("COM3");
    ComPortNames portNames;
    MainWindow window;
    FakePageFetch pages(clock);
    WindowSession ctx(window, clock, boards, portNames, pages);
    WindowEventLoop loop(window, ctx);
    loop.StartUp();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage shot = window.grab().toImage();
    // On a screen lower than the window (640 x 480 under Wine's minimal platform) the form scrolls
    // and the window is as high as the screen allows.
    QCOMPARE((shot.size() / shot.devicePixelRatio()), window.size());
    if (window.screen()->availableGeometry().height() >= 900)
        QCOMPARE(window.size(), QSize(480, 780));
    // Controls, texts and frames give many colours; a window that drew nothing gives one or two.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3) {
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    }
    QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));

    const QString path = qEnvironmentVariable("PICO_SCREENSHOT");
    if (!path.isEmpty())
        QVERIFY2(shot.save(path, "PNG"), qPrintable(path));
}

QTEST_MAIN(WindowScreenshotTest)
#include "tst_window_screenshot.moc"
