// The window on the screen it runs on. CTest starts this program once per screen (an offscreen
// screen of a given size, or a scale factor), and PICO_SCREEN names the logical size expected, so a
// screen that was not set up as meant fails instead of passing on the default one.
#include "window_test_fixture.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

QSize ExpectedScreen()
{
    const QStringList parts = qEnvironmentVariable("PICO_SCREEN").split(QLatin1Char('x'));
    if (parts.size() != 2)
        return QSize();
    return QSize(parts.at(0).toInt(), parts.at(1).toInt());
}

// The control's rectangle in the window's coordinates, cut to what its scroll area shows.
QRect VisibleRect(MainWindow &window, QWidget *control)
{
    const QRect rect(control->mapTo(&window, QPoint(0, 0)), control->size());
    QScrollArea *area = window.FormArea();
    if (!area->isAncestorOf(control))
        return rect;
    const QWidget *viewport = area->viewport();
    return rect.intersected(QRect(viewport->mapTo(&window, QPoint(0, 0)), viewport->size()));
}

} // namespace

class WindowFitsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void screenIsTheOneMeant();
    void footStaysOnScreen();
    void everyControlReachable();
    void largeScreenChangesNothing();
    void actionButtonsInSightWithoutScrolling();
};

// No window fits a screen smaller than the log pane and a strip of the form; Wine's minimal platform
// has one of 240 x 320.
void WindowFitsScreenTest::init()
{
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    if (room.width() < 480 || room.height() < 480)
        QSKIP("a screen smaller than the smallest window (240 x 320 under Wine's minimal platform)");
}

void WindowFitsScreenTest::screenIsTheOneMeant()
{
    const QSize expected = ExpectedScreen();
    // Wine does not pass the environment's QT_ and PICO_ variables on: there the screen is the one
    // Wine's platform has.
    if (!expected.isValid())
        QSKIP("PICO_SCREEN names no screen size (such as 1280x720)");
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), expected);
}

// The log pane and the progress bar are what an install is watched through: the whole window
// frame, the foot included, lies inside the screen's available area.
void WindowFitsScreenTest::footStaysOnScreen()
{
    WindowFixture f;
    f.window.PlaceOnScreen();
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QRect room = f.window.screen()->availableGeometry();
    QVERIFY2(room.contains(f.window.frameGeometry()), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                                                     .arg(f.window.frameGeometry().x())
                                                                     .arg(f.window.frameGeometry().y())
                                                                     .arg(f.window.frameGeometry().width())
                                                                     .arg(f.window.frameGeometry().height())
                                                                     .arg(room.width())
                                                                     .arg(room.height())));
    for (ControlId id : {ControlId::ProgressInstall, ControlId::LogPane}) {
        QWidget *control = f.window.Control(id);
        QCOMPARE(VisibleRect(f.window, control).size(), control->size());
        QVERIFY(f.window.rect().contains(VisibleRect(f.window, control)));
    }
}

// A control the screen has no room for is brought into view by scrolling the form, as the tab key
// does, and then shows whole.
void WindowFitsScreenTest::everyControlReachable()
{
    WindowFixture f;
    f.window.PlaceOnScreen();
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    for (int id = 1; id <= ControlCount; ++id) {
        QWidget *control = f.window.Control(ControlId(id));
        f.window.FormArea()->ensureWidgetVisible(control, 0, 0);
        QCOMPARE(VisibleRect(f.window, control).size(), control->size());
    }
    // The rules wrap to more lines where the font is larger or the form narrowed by its scroll bar;
    // the label is as high as they need.
    QWidget *rules = f.window.Control(ControlId::LabelRules);
    QVERIFY2(rules->height() >= rules->heightForWidth(rules->width()),
             qPrintable(QString::number(rules->heightForWidth(rules->width()))));
}

void WindowFitsScreenTest::largeScreenChangesNothing()
{
    WindowFixture f;
    f.window.PlaceOnScreen();
    if (f.window.screen()->availableGeometry().height() < 900)
        QSKIP("a low screen: the form scrolls there");
    QCOMPARE(f.window.size(), QSize(480, 780));
    QVERIFY(!f.window.FormArea()->verticalScrollBar()->isVisible());
    QCOMPARE(f.window.Control(ControlId::LogPane)->geometry(), QRect(20, 532, 440, 228));
}

// At 1366 x 768 INSTALL TIMER started below the fold while the log said it was available; at a 1.5
// scale both action buttons needed scrolling. They and the progress bar are outside whatever scrolls,
// whole and inside the screen, with the form at its top.
void WindowFitsScreenTest::actionButtonsInSightWithoutScrolling()
{
    WindowFixture f;
    f.window.PlaceOnScreen();
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.FormArea()->verticalScrollBar()->setValue(0);
    const QRect screenRoom = f.window.screen()->availableGeometry();
    for (ControlId id : {ControlId::ButtonSend, ControlId::ButtonInstall, ControlId::ProgressInstall}) {
        QWidget *control = f.window.Control(id);
        QVERIFY(!f.window.FormArea()->isAncestorOf(control));
        const QRect rect = VisibleRect(f.window, control);
        QCOMPARE(rect.size(), control->size());
        QVERIFY(f.window.rect().contains(rect));
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(screenRoom.contains(onScreen), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(onScreen.x())
                                                               .arg(onScreen.y())
                                                               .arg(onScreen.width())
                                                               .arg(onScreen.height())));
    }
    // The log keeps a few lines' height below them.
    QVERIFY(f.window.Control(ControlId::LogPane)->height() >= 120);
}

QTEST_MAIN(WindowFitsScreenTest)
#include "tst_window_fits_screen.moc"
