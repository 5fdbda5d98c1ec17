// Boards that misbehave without going away: one that never stops printing, one that puts zero bytes
// and bytes above 127 before its replies, one that echoes slowly, one that sends a keep-alive byte now
// and then. Every wait still ends at its time, the replies kept stay small for the time they took, the
// replies are read as usual where the noise leaves them readable, and nothing leaks or stays open.
#include "discovery/board_identification.h"
#include "discovery/port_listing.h"
#include "foundation/tool_context.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "support/tool_fixture.h"
#include "wifi/settings_sender.h"
#include "window_logic/window_handlers.h"

#include <QtTest>

using Preset = SimulatedBoard::Preset;

namespace {

const QString Port = "COM3";
const QString Password = "Tr0ub4dor&3xyz";
constexpr qint64 PumpLimitMs = 30; // CollectReply's idle poll is the longest pause between pumps
// 115200 baud carries at most 11.52 bytes a millisecond: no honest reply is longer than that.
constexpr double MaxBytesPerMs = 11.52;

void ApplyNoise(SimulatedBoard &board, const QString &noise)
{
    if (noise == "chatter")
        board.knobs.chatterIntervalMs = 7;
    if (noise == "zero bytes")
        board.knobs.replyNoise = QByteArray("\0\0\x01", 3);
    if (noise == "high bytes")
        board.knobs.replyNoise = "\xff\xfe\x80\xa0";
    if (noise == "slow echo")
        board.knobs.perByteDelayMs = 4;
    if (noise == "echo cut mid-password")
        board.knobs.perByteDelayMs = 90;
    if (noise == "keep-alive")
        board.knobs.keepAliveMs = 250;
}

// Noise that leaves every reply readable: the operation must end as it does on a quiet board.
bool Readable(const QString &noise)
{
    // Zero bytes are dropped one by one: the text around them stays.
    return noise != "chatter" && noise != "echo cut mid-password";
}

void CheckCleanEnd(ToolFixture &f)
{
    QVERIFY(!f.ctx.console.port.IsOpen());
    QVERIFY(f.window.IsEnabled(ControlId::ButtonSend) && f.window.IsEnabled(ControlId::ButtonDetect) &&
            f.window.IsEnabled(ControlId::ButtonScan) && f.window.IsEnabled(ControlId::ComboComPort));
    // Not even the start of it, as a reply cut short in the middle of the password's echo would show.
    const QString log = f.window.Log().join('\n');
    QVERIFY2(!log.contains(Password.left(4)), qPrintable(log));
    QVERIFY(f.ctx.console.log.HeldSecret().isEmpty());
    QVERIFY2(f.window.LongestPumpGap() <= PumpLimitMs,
             qPrintable(QString::number(f.window.LongestPumpGap())));
}

void AddNoiseRows()
{
    QTest::addColumn<QString>("noise");
    QTest::newRow("never stops printing") << "chatter";
    QTest::newRow("zero bytes before replies") << "zero bytes";
    QTest::newRow("bytes above 127 before replies") << "high bytes";
    QTest::newRow("slow echo") << "slow echo";
    QTest::newRow("keep-alive bytes") << "keep-alive";
    // The board restarts while it is still echoing the command: the confirmation must not be claimed.
    QTest::newRow("echo so slow the restart cuts it") << "echo cut mid-password";
}

} // namespace

class FaultNoisyBoardTest : public QObject {
    Q_OBJECT

private slots:
    void identifyEndsOnTime_data() { AddNoiseRows(); }
    void identifyEndsOnTime();
    void search_data() { AddNoiseRows(); }
    void search();
    void sendSettings_data() { AddNoiseRows(); }
    void sendSettings();
};

void FaultNoisyBoardTest::identifyEndsOnTime()
{
    QFETCH(QString, noise);
    ToolFixture f;
    ApplyNoise(f.boards.Add(Port, Preset::New), noise);
    const Identification id = IdentifyBoard(f.ctx.console, Port);
    const bool answered = id.answered;
    QVERIFY(!f.ctx.console.port.IsOpen());
    // The ceilings: 500 ms settle, 1.5 s to 3 s of prompt check (plus a break-in), then each answer read
    // while the board sends, 60 s at most for a board that never goes quiet; nothing is typed after an
    // answer that did not end at its prompt.
    QVERIFY2(f.clock.Now() <= 500 + 3000 + 3 * 400 + 3000 + 3 * (400 + 60000),
             qPrintable(QString::number(f.clock.Now())));
    // Of the answers only OPTION LIST's is kept as it came; FILES is kept as the files it lists.
    QVERIFY(id.options.listing.size() <= qint64(MaxBytesPerMs * 60400));
    if (Readable(noise)) {
        QVERIFY(answered);
        // Each answer is taken 50 ms after its prompt (500 ms settle and four answers on a quick board);
        // a board whose bytes come 4 ms apart is read at their pace, never cut off by the 50 ms.
        QCOMPARE(f.clock.Now(), noise == "slow echo" ? qint64(3032) : qint64(500 + 4 * 75));
        QCOMPARE(ClassifyBoard(id, PackFootprint()).kind, BoardKind::New);
    }
    // Its OPTION LIST never ends at the prompt: FILES is not typed into the chatter, and what the board
    // holds stays unread.
    if (noise == "chatter") {
        QVERIFY(answered);
        QVERIFY(!id.files);
        QCOMPARE(ClassifyBoard(id, PackFootprint()).kind, BoardKind::Unrecognised);
    }
}

void FaultNoisyBoardTest::search()
{
    QFETCH(QString, noise);
    ToolFixture f;
    ApplyNoise(f.boards.Add(Port, Preset::New), noise);
    ListComPorts(f.ctx);
    f.window.ResetPumpGap();
    SearchPortsAndScan(f.ctx);
    CheckCleanEnd(f);
    // Identification with a FILES listing cut at its 60 s limit, then a scan cut at its 20 s.
    QVERIFY2(f.clock.Now() < 100000, qPrintable(QString::number(f.clock.Now())));
    const QStringList log = f.window.Log();
    if (Readable(noise)) {
        QVERIFY2(
            log.contains("COM3: a new Pico (no files except the firmware's own bootcount). The install pack "
                         "can be used."),
            qPrintable(log.join('\n')));
    }
}

void FaultNoisyBoardTest::sendSettings()
{
    QFETCH(QString, noise);
    ToolFixture f;
    SimulatedBoard &board = f.boards.Add(Port, Preset::New);
    ApplyNoise(board, noise);
    board.knobs.joinable = {{"MyHome", Password}};
    f.window.SetText(ControlId::ComboSsid, "MyHome");
    f.window.SetText(ControlId::FieldPassword, Password);
    f.window.SetText(ControlId::FieldMask, QString());
    f.window.SetText(ControlId::ComboComPort, Port);
    f.window.ResetPumpGap();
    SendFormSettings(f.ctx);
    CheckCleanEnd(f);
    // The prompt looked for and broken into, the command's collection, the restart's longest wait
    // and its break-in, the OPTION LIST and the join check: each ends at its own limit.
    QVERIFY2(f.clock.Now() < 110000, qPrintable(QString::number(f.clock.Now())));
    const QStringList log = f.window.Log();
    const bool done = log.contains("Done.");
    if (Readable(noise))
        QVERIFY2(done, qPrintable(log.join('\n')));
    if (done)
        QCOMPARE(board.options.wifi->password, Password);
    for (const QString &line : log)
        QVERIFY(line.size() <= qint64(MaxBytesPerMs * 3400));
}

QTEST_GUILESS_MAIN(FaultNoisyBoardTest)
#include "tst_fault_noisy_board.moc"
