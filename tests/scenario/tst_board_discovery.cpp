// Finding the board: the port listing, identification on one port and the search over all of them,
// each called itself against simulated boards on the virtual clock; then what the window makes of a
// search (the port box, what it knows of the board, the form, INSTALL TIMER) and of a pick of
// another port.
#include "chains/detect_and_scan.h"
#include "discovery/board_identification.h"
#include "discovery/board_search.h"
#include "discovery/port_listing.h"
#include "firmware/files_query.h"
#include "foundation/tool_context.h"
#include "install/install_pack.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "support/operation_fixture.h"
#include "support/tool_fixture.h"
#include "window_logic/window_handlers.h"

#include <QRegularExpression>
#include <QtTest>

using Preset = SimulatedBoard::Preset;

// How the join of a board with settings stored went, long before it was identified.
enum class StoredJoin { Joined, PasswordRefused, NoNetwork, OddAnswer, FirmwareWithoutStatus };
Q_DECLARE_METATYPE(StoredJoin)

namespace {

const QString NewLine7 =
    "COM7: a new Pico (no files except the firmware's own bootcount). The install pack can be used.";
const QString FilesLine4 =
    "COM4: a Pico that already has files on it. INSTALL TIMER is switched off for it: the "
    "install pack is only for a new, empty Pico.";
const QString NoSettings7 =
    "The Pico on COM7 has no Wi-Fi settings stored yet. Fill in the Wi-Fi boxes and press "
    "SEND TO PICO; INSTALL TIMER stays greyed out until the Wi-Fi is set up.";

QStringList NonEmpty(const QStringList &commands)
{
    QStringList result;
    for (const QString &c : commands)
        if (!c.trimmed().isEmpty())
            result << c;
    return result;
}

bool BusyControlsEnabled(const RecordingWindow &w)
{
    return w.IsEnabled(ControlId::ButtonSend) && w.IsEnabled(ControlId::ButtonDetect) &&
           w.IsEnabled(ControlId::ButtonScan) && w.IsEnabled(ControlId::ComboComPort);
}

// The log up to (not including) the network scan's spacer line that follows the search.
QStringList BeforeScan(const QStringList &log)
{
    const int at = log.indexOf(QRegularExpression("Asking the Pico to scan.*"));
    return at < 0 ? log : log.mid(0, at - 1);
}

// Port names as Linux and macOS have them: device paths, where letter case makes another device.
class DevicePathNames : public ComPortNames {
public:
    bool CaseSensitive() const override { return true; }
};

// What the window holds before Detect's search of the listed ports, and the boards on them.
enum SearchCase {
    WorkedExample, // one port silent, a board with files, a new board
    NothingAnswers,
    SettingsStored, // the board chosen has Wi-Fi settings stored
    ClosedDuringSearch,
    NoPortListed, // no port opens, after a name was typed into the box
    NoCandidates, // the search asked for without listing the ports
};

} // namespace

Q_DECLARE_METATYPE(SearchCase)

class BoardDiscoveryTest : public QObject {
    Q_OBJECT

private slots:
    void listingOpensEachPortOnceAndSendsNothing();
    void listingWithNoPort();
    void identify_data();
    void identify();
    void searchWorkedExample();
    void searchPrefersTheFirstOfEquals_data();
    void searchPrefersTheFirstOfEquals();
    void searchNeverTakesAnUnrecognisedBoardForANewOne();
    void searchWhereNothingAnswers();
    void searchAsksRaspberryPiPortsFirst_data();
    void searchAsksRaspberryPiPortsFirst();
    void stopDuringTheSearchEndsAfterThePortInHand();
    void searchReadsTheChosenBoardsStoredSettings_data();
    void searchReadsTheChosenBoardsStoredSettings();
    void windowShowsWhatTheSearchFound_data();
    void windowShowsWhatTheSearchFound();
    void portChangeIdentifiesThePickedBoard();
    void portChangeIgnoresTheSameOrNoEntry();
    void portChangeToASilentPort();
    void portChangeMatchesLetterCaseAsDevicesDo_data();
    void portChangeMatchesLetterCaseAsDevicesDo();
    void portPickAfterTheListWasRebuilt();
};

void BoardDiscoveryTest::listingOpensEachPortOnceAndSendsNothing()
{
    OperationFixture f;
    SimulatedBoard &com10 = f.boards.Add("COM10");
    SimulatedBoard &com2 = f.boards.Add("COM2");
    f.boards.Add("COM100"); // beyond the 99 names tried
    QCOMPARE(ListFreePorts(f.tool), (QStringList{"COM2", "COM10"}));
    QCOMPARE(f.boards.OpenAttempts().size(), 99);
    QCOMPARE(f.clock.Now(), qint64(0)); // no retry, no wait
    QVERIFY(com2.Written().isEmpty());
    QVERIFY(com10.Written().isEmpty());
    QCOMPARE(com2.Opens().front().baud, 9600);
    QVERIFY(!com2.IsHeld());
    QVERIFY(f.reporter.log.isEmpty());
}

void BoardDiscoveryTest::listingWithNoPort()
{
    OperationFixture f;
    QCOMPARE(ListFreePorts(f.tool), QStringList());
    QCOMPARE(f.reporter.log,
             QStringList{"No free COM port found. Plug the Pico in, close other terminal programs, "
                         "then press Detect."});
}

void BoardDiscoveryTest::identify_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<BoardKind>("kind");
    // Times: 500 ms settle, then each answer taken 50 ms after its prompt: the prompt check, OPTION
    // LIST's lone CR and the command, FILES's lone CR and the listing, the memory and flash reply. A
    // board that gives no prompt costs two 1.5 s prompt tries before its break-in.
    const QStringList both{"OPTION LIST", "FILES", "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY"};
    const BoardKind none = BoardKind::None;
    QTest::newRow("new board") << "new" << true << qint64(800) << false << both << BoardKind::New;
    QTest::newRow("program stopped by Ctrl-C")
        << "running" << true << qint64(3950) << true << both << BoardKind::HasFiles;
    // Not one byte back for a CR (two tries) and three Ctrl-Cs: not asked a third time.
    QTest::newRow("silent device") << "silent" << false << qint64(500 + 3000 + 1200) << false << QStringList{}
                                   << none;
    QTest::newRow("no such port: 2 s of retries")
        << "absent" << false << qint64(2500) << false << QStringList{} << none;
    QTest::newRow("not MMBasic: FILES never sent")
        << "micropython" << false << qint64(650) << false << QStringList{"OPTION LIST"} << none;
    QTest::newRow("a zero byte before every reply does not hide the banner")
        << "zero" << true << qint64(800) << false << both << BoardKind::New;
    QTest::newRow("ANSI sequences before the prompt are not taken for a file")
        << "ansi" << true << qint64(800) << false << both << BoardKind::New;
    // Nine lines 600 ms apart: the listing ends 5.4 s after the command, past the usual 3 s.
    QTest::newRow("a slow FILES listing is read to its end, not left unrecognised")
        << "slowfiles" << true << qint64(500 + 50 + 100 + 50 + 5400 + 50 + 50) << false << both
        << BoardKind::HasFiles;
    // The same nine lines 2 s apart: 18 s in all, which a fixed 15 s would have cut short.
    QTest::newRow("a FILES listing longer than 15 s in all is read to its end while lines come")
        << "files2s" << true << qint64(500 + 50 + 100 + 50 + 18000 + 50 + 50) << false << both
        << BoardKind::HasFiles;
    // Thirty more files: the firmware stops after 21 lines with "PRESS ANY KEY ..." and waits; left
    // waiting, the listing went quiet and the board that holds the timer counted as unread.
    QTest::newRow("a listing longer than the board's screen is paged through to its end")
        << "files-paged" << true << qint64(800) << false << both << BoardKind::HasFiles;
    // Nothing for 6 s after the echo: the board is left after 5 s of quiet, unread, not waited for, and
    // nothing more is typed to it.
    QTest::newRow("a listing that goes quiet before its end leaves the board unrecognised")
        << "files6s" << true << qint64(500 + 50 + 100 + 50 + 5000) << false
        << QStringList{"OPTION LIST", "FILES"} << BoardKind::Unrecognised;
    // Boards with nothing but bootcount in FILES that still hold something an install would erase.
    QTest::newRow("the slot: a program in flash slot 2 makes a board with files")
        << "slot2" << true << qint64(800) << false << both << BoardKind::HasFiles;
    QTest::newRow("the program: one typed into memory makes a board with files")
        << "typed" << true << qint64(800) << false << both << BoardKind::HasFiles;
    QTest::newRow("the same-named files of other sizes are the user's, not an unfinished install")
        << "samenames" << true << qint64(800) << false << both << BoardKind::HasFiles;
    QTest::newRow("the half-sent file beside the install's marker: an unfinished install")
        << "halfsent" << true << qint64(800) << false << both << BoardKind::UnfinishedInstall;
    QTest::newRow(
        "the user's index.html and styles.css at whole blocks, no marker: not taken for the install's")
        << "packnames" << true << qint64(800) << false << both << BoardKind::PackNamedFiles;
}

void BoardDiscoveryTest::identify()
{
    QFETCH(QString, setup);
    QFETCH(bool, answered);
    QFETCH(qint64, duration);
    QFETCH(bool, stopped);
    QFETCH(QStringList, commands);
    QFETCH(BoardKind, kind);
    OperationFixture f;
    SimulatedBoard *board = nullptr;
    const Preset preset = setup == "running"        ? Preset::Running
                          : setup == "ansi"         ? Preset::Ansi
                          : setup.contains("files") ? Preset::Files
                                                    : Preset::New;
    if (setup != "absent")
        board = &f.boards.Add("COM5", preset);
    if (setup == "zero")
        board->knobs.replyNoise = QByteArray(1, '\0');
    if (setup == "slowfiles")
        board->knobs.filesLineDelayMs = 600;
    if (setup == "files2s")
        board->knobs.filesLineDelayMs = 2000;
    if (setup == "files6s")
        board->knobs.filesLineDelayMs = 6000;
    if (setup == "files-paged") {
        for (int i = 1; i <= 30; ++i)
            board->files[QStringLiteral("page%1.htm").arg(i)] = QByteArray(128, 'x');
    }
    if (setup == "slot2")
        board->flashSlots[1] = "' garden lights\r\nDo : Loop\r\n";
    if (setup == "typed")
        board->programMemory = "Print \"lights on\"\r\n";
    if (setup == "samenames") {
        board->files["index.html"] = QByteArray(48, 'h');
        board->files["styles.css"] = QByteArray(48, 'c');
    }
    if (setup == "halfsent") {
        board->files["timer.bas"] = QByteArray(8 * 128, 'x');
        board->files[InstallMarkerName] = (InstallMarkerText(CarriedPack()) + "\r\n").toLatin1();
    }
    if (setup == "packnames") {
        board->files["index.html"] = QByteArray(512, 'h');
        board->files["styles.css"] = QByteArray(1024, 'c');
    }
    if (setup == "silent")
        board->knobs.silent = true;
    if (setup == "micropython")
        board->knobs.banner = "MicroPython v1.22 on Pico W; mmbasic compatible";

    const Identification id = IdentifyBoard(f.console, "COM5");
    QCOMPARE(id.answered, answered);
    QCOMPARE(f.clock.Now(), duration);
    QCOMPARE(id.programWasStopped, stopped);
    QVERIFY(!f.console.port.IsOpen());
    // FILES was read exactly where the board answered and its listing came whole.
    QCOMPARE(id.files.has_value(), answered && kind != BoardKind::Unrecognised);
    if (board) {
        QCOMPARE(NonEmpty(board->Commands()), commands);
        QVERIFY(!board->IsHeld());
    }
    if (answered) {
        QVERIFY(id.options.listing.contains("MMBasic"));
        QCOMPARE(ClassifyBoard(id, InstallFootprint(CarriedPack())).kind, kind);
        for (const ListedFile &file : id.files.value_or(QList<ListedFile>()))
            QVERIFY(!file.name.contains(QChar(0x1B)));
    }
    if (setup == "micropython")
        QVERIFY(id.options.listing.contains("MicroPython"));
    QVERIFY(f.reporter.log.isEmpty()); // identification itself reports nothing
}

void BoardDiscoveryTest::searchWorkedExample()
{
    OperationFixture f;
    f.boards.Add("COM3").knobs.silent = true;
    f.boards.Add("COM4", Preset::Files);
    const SimulatedBoard &chosen = f.boards.Add("COM7", Preset::New);
    const Detection detection = DetectAndScan(f.console, ListFreePorts(f.tool), CarriedPack());

    const QStringList expected{
        "Looking for a Pico on COM3 ...",
        "Looking for a Pico on COM4 ...",
        FilesLine4,
        "Looking for a Pico on COM7 ...",
        NewLine7,
        "",
        "2 Picos found. Selected COM7. Check that this is the right one (or choose another COM port in the "
        "list).",
        NoSettings7,
    };
    QCOMPARE(BeforeScan(f.reporter.log), expected);
    QVERIFY(f.reporter.log.contains("Asking the Pico to scan for Wi-Fi networks on COM7 ..."));
    QCOMPARE(detection.outcome, Outcome::Done);
    QVERIFY(detection.found.found);
    QCOMPARE(detection.found.index, 2);
    QCOMPARE(detection.found.portName, QString("COM7"));
    QCOMPARE(detection.found.kind, BoardKind::New);
    QVERIFY(!detection.stored.present);
    // Without settings stored there is no network to ask about.
    QVERIFY(!chosen.Commands().join('\n').contains("TCPIP STATUS"));
    QVERIFY(!f.console.port.IsOpen());
}

void BoardDiscoveryTest::searchAsksRaspberryPiPortsFirst_data()
{
    // Each port: its USB vendor (P Raspberry Pi, U unknown, O other) and what sits on it (N a new
    // board, F a board with files, - nothing that answers).
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("notProbed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<qint64>("searchMs");
    QTest::newRow("a Pi port answers: other ports are not asked, one identification's time")
        << QStringList{"COM1 O -", "COM3 P N", "COM5 U -"} << QStringList{"COM3"}
        << "Not probed: COM1, COM5 (not Raspberry Pi USB devices)."
        << "COM3" << qint64(800);
    QTest::newRow("no Pi port: every port asked in listed order (a board behind an adapter)")
        << QStringList{"COM1 U -", "COM3 O N", "COM5 U -"} << QStringList{"COM1", "COM3", "COM5"} << ""
        << "COM3" << qint64(4700 + 800 + 4700);
    QTest::newRow("the Pi port is silent: the others are asked after it")
        << QStringList{"COM1 O N", "COM3 P -"} << QStringList{"COM3", "COM1"} << ""
        << "COM1" << qint64(4700 + 800);
    QTest::newRow("two Pi boards: both asked, a new board still wins over files")
        << QStringList{"COM1 P F", "COM3 O -", "COM5 P N"} << QStringList{"COM1", "COM5"}
        << "Not probed: COM3 (not Raspberry Pi USB devices)."
        << "COM5" << qint64(2 * 800);
}

void BoardDiscoveryTest::searchAsksRaspberryPiPortsFirst()
{
    QFETCH(QStringList, ports);
    QFETCH(QStringList, asked);
    QFETCH(QString, notProbed);
    QFETCH(QString, chosen);
    QFETCH(qint64, searchMs);
    OperationFixture f;
    for (const QString &port : ports) {
        const QStringList p = port.split(' ');
        SimulatedBoard &board = f.boards.Add(p[0], p[2] == "F" ? Preset::Files : Preset::New);
        board.knobs.usbVendor = p[1] == "P"   ? UsbVendor::RaspberryPi
                                : p[1] == "O" ? UsbVendor::Other
                                              : UsbVendor::Unknown;
        board.knobs.silent = p[2] == "-";
    }
    const QStringList candidates = ListFreePorts(f.tool);
    const qint64 start = f.clock.Now();
    const BoardSearchResult found = SearchForBoard(f.console, candidates, {});
    QCOMPARE(f.clock.Now() - start, searchMs);

    QStringList askedInLog;
    const QRegularExpression looking("^Looking for a Pico on (\\S+) \\.\\.\\.$");
    for (const QString &line : f.reporter.log) {
        if (const auto m = looking.match(line); m.hasMatch())
            askedInLog << m.captured(1);
    }
    QCOMPARE(askedInLog, asked);
    const QStringList notProbedLines = f.reporter.log.filter("Not probed:");
    QCOMPARE(notProbedLines, notProbed.isEmpty() ? QStringList() : QStringList{notProbed});
    QVERIFY(found.found);
    QCOMPARE(found.portName, chosen);
    // Nothing was written to a port that was not asked.
    for (const QString &port : ports) {
        const QString name = port.section(' ', 0, 0);
        if (!asked.contains(name))
            QVERIFY2(f.boards[name].Written().isEmpty(), qPrintable(name));
    }
}

void BoardDiscoveryTest::searchPrefersTheFirstOfEquals_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("mixUpWarning");
    QTest::newRow("two new boards") << int(Preset::New) << int(Preset::New) << "COM3" << true;
    QTest::newRow("two boards with files") << int(Preset::Files) << int(Preset::Files) << "COM3" << false;
    QTest::newRow("new board listed second still wins")
        << int(Preset::Files) << int(Preset::New) << "COM8" << false;
}

void BoardDiscoveryTest::searchPrefersTheFirstOfEquals()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, chosen);
    QFETCH(bool, mixUpWarning);
    OperationFixture f;
    f.boards.Add("COM3", Preset(first));
    f.boards.Add("COM8", Preset(second));
    const BoardSearchResult result =
        SearchForBoard(f.console, ListFreePorts(f.tool), InstallFootprint(CarriedPack()));
    const QStringList &log = f.reporter.log;
    const QString found = "2 Picos found. Selected " + chosen +
                          ". Check that this is the right one (or choose another COM port in the list).";
    const QString mixUp = "More than one NEW Pico is plugged in: unplug the others so there is no mix-up.";
    QVERIFY(log.contains(found));
    QCOMPARE(log.contains(mixUp), mixUpWarning);
    if (mixUpWarning)
        QCOMPARE(log.indexOf(mixUp), log.indexOf(found) + 1);
    QCOMPARE(result.portName, chosen);
}

// A board whose FILES answer was not understood may hold anything: the install, which erases it, is
// not offered to it ahead of a new board, and it does not make a second "new" one.
void BoardDiscoveryTest::searchNeverTakesAnUnrecognisedBoardForANewOne()
{
    OperationFixture f;
    f.boards.Add("COM3").knobs.customReply = [](const QString &line) -> std::optional<QByteArray> {
        if (line == "FILES")
            return QByteArray("A:/\r\n");
        return std::nullopt;
    };
    f.boards.Add("COM8", Preset::New);
    const BoardSearchResult result =
        SearchForBoard(f.console, ListFreePorts(f.tool), InstallFootprint(CarriedPack()));
    const QStringList &log = f.reporter.log;
    QVERIFY(log.contains("COM3: a Pico. The FILES answer was not understood, so it is treated as new. The "
                         "install asks you to confirm."));
    QVERIFY(!log.contains("More than one NEW Pico is plugged in: unplug the others so there is no mix-up."));
    QCOMPARE(result.portName, QString("COM8"));
    QCOMPARE(result.kind, BoardKind::New);
}

void BoardDiscoveryTest::searchWhereNothingAnswers()
{
    OperationFixture f;
    f.boards.Add("COM3").knobs.silent = true;
    const Detection detection = DetectAndScan(f.console, ListFreePorts(f.tool), CarriedPack());
    QCOMPARE(
        f.reporter.log,
        (QStringList{"Looking for a Pico on COM3 ...",
                     "No Pico answered on any listed port. Plug it in and press Detect (or type its port "
                     "name into the COM port box and press Enter), or type the settings."}));
    QCOMPARE(detection.outcome, Outcome::Failed);
    QVERIFY(!detection.found.found);
    QVERIFY(!detection.stored.present);
}

// A stop at the next step (the window closed) during the search ends it after the port in hand.
void BoardDiscoveryTest::stopDuringTheSearchEndsAfterThePortInHand()
{
    OperationFixture f;
    f.boards.Add("COM3", Preset::Files);
    SimulatedBoard &com4 = f.boards.Add("COM4", Preset::New);
    const QStringList candidates = ListFreePorts(f.tool);
    f.reporter.onPump = [&f] {
        if (f.clock.Now() >= 300) // while COM3 is being identified
            f.reporter.stopOnPump = StopKind::AtNextStep;
    };
    const Detection detection = DetectAndScan(f.console, candidates, CarriedPack());
    QCOMPARE(detection.outcome, Outcome::Stopped);
    QVERIFY(f.tool.stop.Requested());
    QCOMPARE(com4.Opens().size(), size_t(1)); // only the listing's probe
    // The stop is answered in the log at once, and no network scan follows the search.
    QCOMPARE(f.reporter.log.mid(0, 2), (QStringList{"Looking for a Pico on COM3 ...", "Stopping ..."}));
    QVERIFY(!f.reporter.log.contains("Looking for a Pico on COM4 ..."));
    QVERIFY(!f.reporter.log.contains("Asking the Pico to scan for Wi-Fi networks on COM3 ..."));
    // The search still ends as usual with what it found.
    QCOMPARE(detection.found.portName, QString("COM3"));
    QCOMPARE(detection.found.kind, BoardKind::HasFiles);
}

void BoardDiscoveryTest::searchReadsTheChosenBoardsStoredSettings_data()
{
    QTest::addColumn<StoredJoin>("join");
    QTest::addColumn<QStringList>("said"); // after the line about the settings stored
    QTest::addColumn<bool>("offNetwork");
    QTest::newRow("joined: on the network at its address")
        << StoredJoin::Joined << QStringList{"COM6: on the Wi-Fi network as 192.168.1.50."} << false;
    QTest::newRow("a refused password is said, not taken for a join")
        << StoredJoin::PasswordRefused
        << QStringList{"COM6: the Wi-Fi settings are stored, but the Pico is not on the network: the network "
                       "refused the password."}
        << true;
    QTest::newRow("no network of that name")
        << StoredJoin::NoNetwork
        << QStringList{"COM6: the Wi-Fi settings are stored, but the Pico is not on the network: no network "
                       "of that name answered."}
        << true;
    QTest::newRow("an answer not understood claims nothing, a link up without an address included")
        << StoredJoin::OddAnswer << QStringList{} << false;
    QTest::newRow("firmware without the link status: its error claims nothing")
        << StoredJoin::FirmwareWithoutStatus << QStringList{} << false;
}

void BoardDiscoveryTest::searchReadsTheChosenBoardsStoredSettings()
{
    QFETCH(StoredJoin, join);
    QFETCH(QStringList, said);
    QFETCH(bool, offNetwork);
    OperationFixture f;
    SimulatedBoard &board = f.boards.Add("COM6", Preset::Configured);
    // The board was plugged in long ago: a join that found no network has settled.
    board.knobs.noNetworkSettlesMs = 0;
    if (join == StoredJoin::PasswordRefused)
        board.knobs.joinable = {{"HomeNet", "another password"}};
    if (join == StoredJoin::NoNetwork)
        board.knobs.joinable.clear();
    if (join == StoredJoin::FirmwareWithoutStatus)
        board.knobs.noLinkStatusInfo = true;
    if (join == StoredJoin::OddAnswer)
        board.knobs.customReply = [](const QString &line) -> std::optional<QByteArray> {
            if (!line.startsWith("PRINT MM.INFO(TCPIP STATUS)"))
                return std::nullopt;
            return QByteArray(" 3\r\n0.0.0.0\r\n");
        };
    const Detection detection = DetectAndScan(f.console, ListFreePorts(f.tool), CarriedPack());
    QVERIFY(detection.stored.present);
    QCOMPARE(detection.stored.ssid, QString("HomeNet"));
    QCOMPARE(detection.network.Off(), offNetwork);
    // No report lines of step 8 or 9 with one board, but the spacer line is there.
    const QStringList log = BeforeScan(f.reporter.log);
    QCOMPARE(log.at(2), QString());
    QCOMPARE(log.at(3),
             QString("Settings already stored on COM6 have been filled in. The Pico does not show the "
                     "password: type it again."));
    QCOMPARE(log.mid(4), said);
    QVERIFY(board.Commands().contains("PRINT MM.INFO(TCPIP STATUS): PRINT MM.INFO(IP ADDRESS)"));
}

void BoardDiscoveryTest::windowShowsWhatTheSearchFound_data()
{
    QTest::addColumn<SearchCase>("setup");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QStringList>("items"); // the port box's list
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("portBox");
    QTest::addColumn<QString>("lastProbed"); // the port whose board the window knows
    QTest::addColumn<BoardKind>("kind");
    QTest::addColumn<bool>("configured"); // the Wi-Fi counts as set up
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<bool>("installEnabled");
    QTest::addColumn<int>("clears"); // of the log
    QTest::newRow("the board chosen is selected in the port box and remembered")
        << WorkedExample << Outcome::Done << QStringList{"COM3", "COM4", "COM7"} << 2 << "COM7"
        << "COM7" << BoardKind::New << false << "" << false << 1;
    QTest::newRow("nothing answers: what was known of a board before is forgotten")
        << NothingAnswers << Outcome::Failed << QStringList{"COM3"} << 0 << "COM3"
        << "" << BoardKind::None << false << "" << false << 1;
    QTest::newRow("the chosen board's stored settings fill the form: INSTALL TIMER is available")
        << SettingsStored << Outcome::Done << QStringList{"COM6"} << 0 << "COM6"
        << "COM6" << BoardKind::New << true << "HomeNet" << true << 1;
    QTest::newRow("a close during the search: what was found is shown")
        << ClosedDuringSearch << Outcome::Stopped << QStringList{"COM3", "COM4"} << 0 << "COM3"
        << "COM3" << BoardKind::HasFiles << false << "" << false << 1;
    QTest::newRow("no port listed: the typed name goes, and the search does nothing")
        << NoPortListed << Outcome::Failed << QStringList{} << -1 << ""
        << "" << BoardKind::None << false << "" << false << 0;
    QTest::newRow("no port in the list: what the window knew stays")
        << NoCandidates << Outcome::Failed << QStringList{} << -1 << ""
        << "COM4" << BoardKind::HasFiles << false << "" << false << 0;
}

void BoardDiscoveryTest::windowShowsWhatTheSearchFound()
{
    QFETCH(SearchCase, setup);
    QFETCH(Outcome, outcome);
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    QFETCH(QString, portBox);
    QFETCH(QString, lastProbed);
    QFETCH(BoardKind, kind);
    QFETCH(bool, configured);
    QFETCH(QString, ssid);
    QFETCH(bool, installEnabled);
    QFETCH(int, clears);
    ToolFixture f;
    switch (setup) {
    case WorkedExample:
        f.boards.Add("COM3").knobs.silent = true;
        f.boards.Add("COM4", Preset::Files);
        f.boards.Add("COM7", Preset::New);
        break;
    case NothingAnswers:
        f.boards.Add("COM3").knobs.silent = true;
        break;
    case SettingsStored:
        f.boards.Add("COM6", Preset::Configured);
        break;
    case ClosedDuringSearch:
        f.boards.Add("COM3", Preset::Files);
        f.boards.Add("COM4", Preset::New);
        break;
    case NoPortListed:
        f.window.SetText(ControlId::ComboComPort, "COM9");
        break;
    case NoCandidates:
        break;
    }
    if (setup != NoCandidates)
        ListComPorts(f.ctx);
    if (setup == NothingAnswers) { // from an earlier search
        f.ctx.state.lastProbedPort = "COM5";
        f.ctx.state.wifiConfigured = true;
    }
    if (setup == NoCandidates) {
        f.ctx.state.boardKind = BoardKind::HasFiles;
        f.ctx.state.lastProbedPort = "COM4";
    }
    if (setup == ClosedDuringSearch)
        f.window.RequestCloseAt(300); // while COM3 is being identified
    QCOMPARE(SearchPortsAndScan(f.ctx), outcome);

    QCOMPARE(f.window.Items(ControlId::ComboComPort), items);
    QCOMPARE(f.window.SelectedIndex(ControlId::ComboComPort), selected);
    QCOMPARE(f.window.Text(ControlId::ComboComPort), portBox);
    QCOMPARE(f.ctx.state.lastProbedPort, lastProbed);
    QCOMPARE(f.ctx.state.boardKind, kind);
    QCOMPARE(f.ctx.state.wifiConfigured, configured);
    QCOMPARE(f.window.Text(ControlId::ComboSsid), ssid);
    QCOMPARE(f.window.IsEnabled(ControlId::ButtonInstall), installEnabled);
    QVERIFY(BusyControlsEnabled(f.window));
    QCOMPARE(f.window.LogClearCount(), clears);
    if (clears == 0)
        QCOMPARE(f.clock.Now(), qint64(0)); // a search that does not start takes no time
    QVERIFY(!f.ctx.console.port.IsOpen());
}

void BoardDiscoveryTest::portChangeIdentifiesThePickedBoard()
{
    ToolFixture f;
    f.boards.Add("COM3", Preset::New);
    f.boards.Add("COM4", Preset::Files);
    ListComPorts(f.ctx);
    f.ctx.state.wifiConfigured = true;
    f.window.SelectItem(ControlId::ComboComPort, 1);
    HandlePortChange(f.ctx);
    const QStringList log = f.window.Log();
    QCOMPARE(log.at(0), QString("Reading the settings stored on COM4 ..."));
    // On a pick, the stored-settings line comes before the report line.
    QCOMPARE(log.at(1),
             QString("The Pico on COM4 has no Wi-Fi settings stored yet. Fill in the Wi-Fi boxes and "
                     "press SEND TO PICO; INSTALL TIMER stays greyed out until the Wi-Fi is set up."));
    QCOMPARE(log.at(2), FilesLine4);
    QCOMPARE(log.at(3), QString());
    QCOMPARE(log.at(4), QString("Asking the Pico to scan for Wi-Fi networks on COM4 ..."));
    QCOMPARE(f.ctx.state.lastProbedPort, QString("COM4"));
    // The board answered both identification commands (the report line above says what it found).
    QCOMPARE(NonEmpty(f.boards["COM4"].Commands()).mid(0, 2), (QStringList{"OPTION LIST", "FILES"}));
    QCOMPARE(f.ctx.state.boardKind, BoardKind::HasFiles);
    QVERIFY(!f.window.IsEnabled(ControlId::ButtonInstall));
    QVERIFY(BusyControlsEnabled(f.window));
}

void BoardDiscoveryTest::portChangeIgnoresTheSameOrNoEntry()
{
    ToolFixture f;
    SimulatedBoard &board = f.boards.Add("COM3", Preset::New);
    ListComPorts(f.ctx);
    f.ctx.state.lastProbedPort = "COM3"; // identified there
    f.ctx.state.boardKind = BoardKind::New;
    HandlePortChange(f.ctx);                            // entry 0 again
    f.window.SetText(ControlId::ComboComPort, "COM33"); // typed, matches no entry
    HandlePortChange(f.ctx);
    QVERIFY(f.window.Log().isEmpty());
    QCOMPARE(f.window.LogClearCount(), 0);
    QCOMPARE(board.Opens().size(), size_t(1));         // the listing's probe only
    f.window.SetText(ControlId::ComboComPort, "com3"); // letter case ignored: entry 0, identified already
    HandlePortChange(f.ctx);
    QVERIFY(f.window.Log().isEmpty());
}

void BoardDiscoveryTest::portChangeToASilentPort()
{
    ToolFixture f;
    f.boards.Add("COM3", Preset::Configured);
    f.boards.Add("COM4").knobs.silent = true;
    ListComPorts(f.ctx);
    f.window.SetText(ControlId::ComboSsid, "Typed");
    f.window.SelectItem(ControlId::ComboComPort, 1);
    HandlePortChange(f.ctx);
    QCOMPARE(f.window.Log(),
             (QStringList{"Reading the settings stored on COM4 ...", "No Pico answered on COM4."}));
    QVERIFY(!f.ctx.state.wifiConfigured);
    QVERIFY(!f.window.IsEnabled(ControlId::ButtonInstall));
    QCOMPARE(f.window.Text(ControlId::ComboSsid), QString("Typed"));
    // Picking it again tries again: the board may have been plugged in since.
    f.boards["COM4"].knobs.silent = false;
    HandlePortChange(f.ctx);
    QCOMPARE(f.window.Log().at(0), QString("Reading the settings stored on COM4 ..."));
    QCOMPARE(f.ctx.state.lastProbedPort, QString("COM4"));
}

void BoardDiscoveryTest::portChangeMatchesLetterCaseAsDevicesDo_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("identified"); // the port identified; empty for none
    QTest::newRow("Linux: a name in another case is another device, never the listed one")
        << true << "/dev/ttyacm1" << QString();
    QTest::newRow("Linux: the exact name is the listed entry") << true << "/dev/ttyACM1"
                                                               << "/dev/ttyACM1";
    QTest::newRow("Windows: a name in any case means the entry, opened as listed") << false << "/dev/ttyacm1"
                                                                                   << "/dev/ttyACM1";
}

void BoardDiscoveryTest::portChangeMatchesLetterCaseAsDevicesDo()
{
    QFETCH(bool, caseSensitive);
    QFETCH(QString, typed);
    QFETCH(QString, identified);
    ToolFixture f;
    DevicePathNames paths;
    WindowSession ctx(f.window, f.clock, f.boards,
                      caseSensitive ? static_cast<PortNames &>(paths) : f.portNames, f.pages);
    SimulatedBoard &board = f.boards.Add("/dev/ttyACM1", Preset::New);
    f.window.AddItem(ControlId::ComboComPort, "/dev/ttyACM0");
    f.window.AddItem(ControlId::ComboComPort, "/dev/ttyACM1");
    f.window.SelectItem(ControlId::ComboComPort, 0);
    ctx.state.lastProbedPort = "/dev/ttyACM0";
    f.window.SetText(ControlId::ComboComPort, typed);
    HandlePortChange(ctx);
    QCOMPARE(f.boards.OpenAttempts().isEmpty(), identified.isEmpty());
    if (identified.isEmpty())
        return;
    QCOMPARE(f.boards.OpenAttempts().first(), identified);
    QCOMPARE(f.window.Log().first(), "Reading the settings stored on " + identified + " ...");
    QCOMPARE(ctx.state.lastProbedPort, identified);
    QVERIFY(!board.Commands().isEmpty());
}

// Detect rebuilds the list, so the index of the port identified last may now be another port.
void BoardDiscoveryTest::portPickAfterTheListWasRebuilt()
{
    ToolFixture f;
    f.boards.Add("COM3", Preset::Files);
    f.boards.Add("COM7", Preset::New);
    DetectBoard(f.ctx); // chooses COM7, entry 1
    QCOMPARE(f.ctx.state.lastProbedPort, QString("COM7"));
    SimulatedBoard &com5 = f.boards.Add("COM5", Preset::New);
    ListComPorts(f.ctx); // COM3, COM5, COM7: entry 1 is COM5 now
    QCOMPARE(f.ctx.state.lastProbedPort, QString());
    f.window.SelectItem(ControlId::ComboComPort, 1);
    HandlePortChange(f.ctx);
    QCOMPARE(f.window.Log().first(), QString("Reading the settings stored on COM5 ..."));
    QVERIFY(com5.Commands().contains("OPTION LIST"));
    // Picking it again does nothing: it is the port identified last, by name.
    const int clears = f.window.LogClearCount();
    HandlePortChange(f.ctx);
    QCOMPARE(f.window.LogClearCount(), clears);
}

QTEST_GUILESS_MAIN(BoardDiscoveryTest)
#include "tst_board_discovery.moc"
