// What the window's program is started to do from its arguments: the window, the demo, or a text.
// Arguments it does not know are left to Qt (-platform, -style), as they always were.
#include "window/window_arguments.h"

#include <QtTest>

Q_DECLARE_METATYPE(WindowStart)

class WindowArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void start_data();
    void start();
};

void WindowArgumentsTest::start_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<WindowStart>("start");
    QTest::newRow("nothing") << QStringList{"pico-wifi-setup"} << WindowStart::Window;
    QTest::newRow("the demo") << QStringList{"pico-wifi-setup", "--demo"} << WindowStart::Demo;
    QTest::newRow("help") << QStringList{"pico-wifi-setup", "--help"} << WindowStart::Help;
    QTest::newRow("short help") << QStringList{"pico-wifi-setup", "-h"} << WindowStart::Help;
    QTest::newRow("version") << QStringList{"pico-wifi-setup", "--version"} << WindowStart::Version;
    QTest::newRow("a text before the demo")
        << QStringList{"pico-wifi-setup", "--demo", "--help"} << WindowStart::Help;
    QTest::newRow("Qt's own options")
        << QStringList{"pico-wifi-setup", "-platform", "offscreen"} << WindowStart::Window;
    QTest::newRow("the program's own name is no option") << QStringList{"--demo"} << WindowStart::Window;
}

void WindowArgumentsTest::start()
{
    QFETCH(QStringList, arguments);
    QFETCH(WindowStart, start);
    QCOMPARE(ParseWindowArguments(arguments), start);
}

QTEST_APPLESS_MAIN(WindowArgumentsTest)
#include "tst_window_arguments.moc"
