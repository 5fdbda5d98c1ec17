// The whole log of Detect as the window shows it: a port typed into the box where nothing opens or
// answers, and Detect pressed again after the start-up's search.
#include "support/tool_fixture.h"
#include "window_logic/event_dispatch.h"

#include <QtTest>

Q_DECLARE_METATYPE(OpenFailure)

namespace {

const QString Again = "Searching the ports again ...";
const QString NoFreePort =
    "No free COM port found. Plug the Pico in, close other terminal programs, then press Detect.";

} // namespace

class DetectLogTest : public QObject {
    Q_OBJECT

private slots:
    void typedPortTellsOneStory_data();
    void typedPortTellsOneStory();
    void repeatedDetectMarksItsStart_data();
    void repeatedDetectMarksItsStart();
};

void DetectLogTest::typedPortTellsOneStory_data()
{
    QTest::addColumn<OpenFailure>("why"); // None: COM4 opens, and nothing answers there
    QTest::addColumn<QStringList>("log");
    // The typed port's own lines, then those of the listing and the search that Detect runs after it.
    QTest::newRow("no such port: not taken for a busy one")
        << OpenFailure::NoDevice
        << QStringList{Again, "Reading the settings stored on COM4 ...",
                       "Could not open COM4. There is no such device: is the Pico plugged in?",
                       "No Pico answered on COM4.", NoFreePort};
    QTest::newRow("held by another program: the listing says the same of it")
        << OpenFailure::Busy
        << QStringList{Again,
                       "Reading the settings stored on COM4 ...",
                       "Could not open COM4. Is another program using it?",
                       "No Pico answered on COM4.",
                       NoFreePort,
                       "COM4 cannot be opened: another program has it open."};
    QTest::newRow("opens but silent: the listed ports are searched next")
        << OpenFailure::None
        << QStringList{Again,
                       "Reading the settings stored on COM4 ...",
                       "No Pico answered on COM4.",
                       "Looking for a Pico on COM3 ...",
                       "Looking for a Pico on COM4 ...",
                       "No Pico answered on any listed port. Plug it in and press Detect (or type its port "
                       "name into the COM port box and press Enter), or type the settings."};
}

// COM4 typed into the box and Detect pressed, with a silent COM3 beside it when COM4 opens. Once the
// port named was told as held by another program when it was not there at all.
void DetectLogTest::typedPortTellsOneStory()
{
    QFETCH(OpenFailure, why);
    QFETCH(QStringList, log);
    ToolFixture f;
    std::unique_ptr<SerialDevice> other;
    if (why == OpenFailure::None)
        f.boards.Add("COM3").knobs.silent = true;
    if (why != OpenFailure::NoDevice) {
        SimulatedBoard &board = f.boards.Add("COM4");
        board.knobs.silent = true;
        if (why == OpenFailure::Busy)
            other = board.OpenPort(); // another program has it
    }
    RunStartUp(f.ctx);
    f.window.SetText(ControlId::ComboComPort, "COM4");
    DispatchControlEvent(f.ctx, ControlId::ButtonDetect, false);
    QCOMPARE(f.window.Log(), log);
    QCOMPARE(f.window.Text(ControlId::ComboComPort), QString("COM4")); // as typed
}

void DetectLogTest::repeatedDetectMarksItsStart_data()
{
    QTest::addColumn<bool>("board");
    QTest::newRow("a board found: each search in a new log") << true;
    QTest::newRow("no port: each listing below the last one's lines") << false;
}

// Start-up, Detect, Detect: each Detect logs what the start-up did, line for line, after the one line
// that says a new attempt starts; the start-up's search has none.
void DetectLogTest::repeatedDetectMarksItsStart()
{
    QFETCH(bool, board);
    ToolFixture f;
    if (board)
        f.boards.Add("COM3");
    RunStartUp(f.ctx);
    const QStringList first = f.window.Log();
    QVERIFY(!first.isEmpty());
    QVERIFY(!first.contains(Again));
    QCOMPARE(first.first(), board ? QString("Looking for a Pico on COM3 ...") : NoFreePort);
    QStringList expected = first;
    for (int press = 1; press <= 2; ++press) {
        DispatchControlEvent(f.ctx, ControlId::ButtonDetect, false);
        expected = (board ? QStringList() : expected) + QStringList{Again} + first;
        QCOMPARE(f.window.Log(), expected);
    }
    QCOMPARE(f.window.Log().count(Again), board ? 1 : 2);
}

QTEST_GUILESS_MAIN(DetectLogTest)
#include "tst_detect_log.moc"
