#include "chains/identified_install.h"
#include "chains/port_identity.h"
#include "foundation/tool_context.h"
#include "install/install_pack.h"
#include "install/install_sequence.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "support/operation_fixture.h"
#include "support/tool_fixture.h"
#include "window_logic/window_form.h"
#include "window_logic/window_handlers.h"

#include <QtTest>

namespace {

const QString DoneLine = "DONE. The timer is running. Open the address shown above in a web browser.";
// After DONE the timer's page is asked for from this computer; the tests' page fetch reaches nothing.
const QString PageLine =
    "This computer could not reach http://192.168.1.50/ (is it on the same network as the Pico?)";
// How a whole install's log ends.
const QStringList DoneEnd{DoneLine, PageLine};

// The last `count` lines of a log.
QStringList LastLines(const QStringList &log, qsizetype count)
{
    return log.mid(log.size() - count);
}
const QString FallbackLine =
    "The files are all on the Pico, but the start-up message did not show. Unplug the Pico, "
    "plug it in again, wait 30 seconds, then open its address in a browser.";
const QString OffNetworkLine =
    "The timer is running, but the Pico is not on the Wi-Fi network, so its web pages cannot be opened. "
    "Check the network name and password and send the Wi-Fi settings again.";
const QString NothingLostLine = "Nothing is lost: press INSTALL TIMER again to start over.";
const QString FinishLine =
    "Press INSTALL TIMER again to finish: the install starts over and replaces what this "
    "one put on the Pico.";
const QString ConfirmText =
    "This puts the timer program and its web pages on the Pico at COM3, replacing any older "
    "timer program on it. It takes a few minutes: do not unplug the Pico.\n\nSaved settings "
    "and users are kept. Continue?";

// The install's marker, written after NEW and before any file of the pack, removed after the size check.
const QString MarkerWriteLine =
    "> Open \"pico-wifi-setup.unfinished\" For Output As #1 : Print #1, \"Pico W timer "
    "install not finished, pack eb314ea689d4\" : Close #1";
const QString MarkerKillLine = "> If Dir$(\"pico-wifi-setup.unfinished\", FILE) <> \"\" Then Kill "
                               "\"pico-wifi-setup.unfinished\"";

// A stop condition of its own: the boot loader has come into program memory, before FLASH OVERWRITE 1.
const QString ProgramInMemory = "(the boot loader in program memory)";

struct PackFile {
    QString kind;
    QString name;
    qint64 size;
};

// The carried pack's table, written out here so that a change to the manifest shows.
const QList<PackFile> CarriedTable{
    {"B", "boot_Ver1.bas", 768},  {"F", "updater.bas", 45824},
    {"F", "upload.html", 19072},  {"F", "zc.js", 6400},
    {"F", "zippw.txt", 128},      {"F", "busy.html", 384},
    {"F", "denied.html", 384},    {"F", "dev.html", 4864},
    {"F", "forbidden.html", 384}, {"F", "globallocked.html", 512},
    {"F", "index.html", 4864},    {"F", "ix.js", 13312},
    {"F", "lock.js", 384},        {"F", "locked.html", 512},
    {"F", "loggedon.html", 640},  {"F", "login.html", 1152},
    {"F", "logout.html", 384},    {"F", "recipes.html", 2688},
    {"F", "recipes.js", 12928},   {"F", "recipes2.js", 3072},
    {"F", "setup.html", 2688},    {"F", "status.html", 8960},
    {"F", "styles.css", 10112},   {"F", "tapo.html", 2816},
    {"F", "tapo.js", 10240},      {"F", "tm1.js", 12160},
    {"F", "tm2.js", 11776},       {"F", "tm3.js", 7424},
    {"F", "users.html", 3072},    {"F", "timer.bas", 131456},
};

// The install on its own: a new board with Wi-Fi set at COM3, identified as such, and the user ready
// to say yes. A test acts from inside the install with When, and stops it with StopWhen as a window
// close does (at the next step, the exchange in hand ended first).
struct InstallBench : OperationFixture {
    SimulatedBoard &board = boards.Add("COM3", SimulatedBoard::Preset::Configured);
    QByteArray testPack;
    InstallRequest request;
    InstallResult result;
    qint64 longestPumpGap = 0; // the longest stretch of clock time between two pumps

    InstallBench()
    {
        request = NewBoardRequest("COM3");
        reporter.answerYes = true;
        reporter.onPump = [this] { Pumped(); };
    }
    InstallBench(const InstallBench &) = delete; // the pump hook holds `this`
    InstallBench &operator=(const InstallBench &) = delete;

    void UsePack(const QByteArray &bytes)
    {
        testPack = bytes;
        request.pack = {testPack.constData(), testPack.size()};
    }
    Outcome Install()
    {
        result = InstallTimer(console, request);
        return result.outcome;
    }
    // Runs `action` once, from inside the install, when `condition` first holds.
    void When(std::function<bool()> condition, std::function<void()> action)
    {
        condition_ = std::move(condition);
        action_ = std::move(action);
    }
    // The user asks to stop, from inside the install, when `condition` first holds.
    void StopWhen(std::function<bool()> condition)
    {
        When(std::move(condition), [this] { reporter.stopOnPump = StopKind::AtNextStep; });
    }
    // The next start of the tool after an install: no stop, a new log, and the board on COM3
    // identified as both front ends identify it before an install; the next request is built from
    // what was found.
    Outcome IdentifyAgain()
    {
        tool.stop = StopToken();
        reporter.stopOnPump = StopKind::None;
        When(nullptr, nullptr);
        reporter.log.clear();
        const PortIdentity identity = IdentifyOnePort(console, request.port, request.pack);
        request = InstallRequestAfter(request.port, IdentifiedBoardOf(identity), request.pack);
        return identity.outcome;
    }
    bool LastCommandIs(const QString &command) const
    {
        return !board.Commands().isEmpty() && board.Commands().last() == command;
    }
    bool Logged(const QString &line) const { return reporter.log.contains(line); }

private:
    void Pumped()
    {
        longestPumpGap = qMax(longestPumpGap, clock.Now() - lastPump_);
        lastPump_ = clock.Now();
        if (action_ && condition_()) {
            const std::function<void()> action = std::move(action_);
            action_ = nullptr;
            action();
        }
    }
    qint64 lastPump_ = 0;
    std::function<bool()> condition_;
    std::function<void()> action_;
};

// INSTALL TIMER in the window, for what the window adds to the install: the port read from its box
// and shown when the board comes back renamed, the board identified first where it was not, the
// question's and refusals' message boxes, the buttons and the bar, and what the window then knows of
// the board. A new board with Wi-Fi set at COM3, identified there, and the user ready to say Yes.
struct WindowBench : ToolFixture {
    SimulatedBoard &board;
    QByteArray testPack;
    WindowBench() : board(boards.Add("COM3", SimulatedBoard::Preset::Configured))
    {
        window.AddItem(ControlId::ComboComPort, "COM3");
        window.SelectItem(ControlId::ComboComPort, 0);
        ctx.state.wifiConfigured = true;
        ctx.state.boardKind = BoardKind::New;
    }
    void UsePack(const QByteArray &pack)
    {
        testPack = pack;
        ctx.pack = {testPack.constData(), testPack.size()};
    }
    Outcome Install(MessageAnswer answer, bool identifiedHere)
    {
        // As identification left it: the board on the port in the box now.
        if (identifiedHere) {
            ctx.state.lastProbedPort = SelectedPortName(ctx);
            ctx.state.probedUsbSerial = portNames.UsbSerialNumber(ctx.state.lastProbedPort);
        }
        window.AnswerNextMessage(answer);
        return InstallFromWindow(ctx);
    }
    // Runs `action` once, from inside the install, when `condition` first holds.
    void When(std::function<bool()> condition, std::function<void()> action)
    {
        window.OnPump([condition, action, done = false]() mutable {
            if (!done && condition()) {
                done = true;
                action();
            }
        });
    }
    bool LastCommandIs(const QString &command) const
    {
        return !board.Commands().isEmpty() && board.Commands().last() == command;
    }
};

// The lines appear in the log in this order (other lines may come between them).
bool InOrder(const QStringList &log, const QStringList &lines, QString *missing)
{
    int at = 0;
    for (const QString &line : lines) {
        while (at < log.size() && log.at(at) != line)
            ++at;
        if (at == log.size()) {
            *missing = line;
            qWarning().noquote() << log.join('\n');
            return false;
        }
        ++at;
    }
    return true;
}

#define VERIFY_IN_ORDER(log, lines)                                                                          \
    do {                                                                                                     \
        QString missing;                                                                                     \
        QVERIFY2(InOrder(log, lines, &missing), qPrintable("missing or out of order: " + missing));          \
    } while (0)

// Before step 2 the board is as it was; from step 2 on it may hold some of the pack's files.
QString NextInstallLine(int step)
{
    return step == 1 ? NothingLostLine : FinishLine;
}

QStringList StopLines(const QString &reason, int step)
{
    return {"", "INSTALL STOPPED: " + reason, NextInstallLine(step)};
}

QStringList StoppedLines(int step, const QString &boardState)
{
    return {"", QString("INSTALL STOPPED: stopped by you at step %1/6.").arg(step), boardState,
            NextInstallLine(step)};
}

QByteArray SmallPack(const QByteArray &firstKind)
{
    return "PKG1\n" + firstKind + "|boot.bas|128\nF|timer.bas|128\n\n" + "' boot loader" +
           QByteArray(114, ' ') + "\n" + QByteArray(127, 'a') + "\n";
}

// The lines typed at the board, without the lone CRs.
QStringList TypedLines(const QStringList &commands)
{
    QStringList lines;
    for (const QString &command : commands) {
        if (!command.trimmed().isEmpty())
            lines << command;
    }
    return lines;
}

// What the window holds before INSTALL TIMER, and what the board does with the install.
enum WindowCase {
    TypedPort,               // the port typed into the box, in spaces and small letters
    BackRenamed,             // the board comes back as COM4
    NotIdentifiedHere,       // the port in the box was not identified since it was chosen
    NotIdentifiedOffNetwork, // likewise, and its board did not join the network its settings name
    SpacesInPortBox,
    BoardWithFiles,
    DamagedPack,
    AnsweredNo,    // No to the question, with the bar left where an earlier operation put it
    NoPrompt,      // the install fails at step 1
    ClosedAtStep2, // the window is closed once OPTION AUTORUN OFF reached the board
    NoStartUpMessage,
    OffNetwork, // the timer starts, but the board did not join the network
};

} // namespace

Q_DECLARE_METATYPE(WindowCase)

class InstallSequenceTest : public QObject {
    Q_OBJECT

private slots:
    void wholeInstallOnANewBoard();
    void installFollowsABoardThatComesBackRenamed();
    void nothingReachesTheBoardThatTookTheOldName_data();
    void nothingReachesTheBoardThatTookTheOldName();
    void preconditionsRefuse_data();
    void preconditionsRefuse();
    void noAtTheConfirmationChangesNothing();
    void unrecognisedBoardCanBeInstalled();
    void stopReasons_data();
    void stopReasons();
    void slowBoardIsWaitedForPastEveryCeiling();
    void boardClosingAFileIsNotTypedInto_data();
    void boardClosingAFileIsNotTypedInto();
    void boardIsClearedBeforeTheBootLoaderCheck_data();
    void boardIsClearedBeforeTheBootLoaderCheck();
    void fileFailsOnceThenGoesThrough();
    void fileFailsTwice();
    void fileRefusedTenTimesGoesThroughOnTheSecondAttempt();
    void stopDuringAFileGivesNoSecondAttempt();
    void stopAtEachStep_data();
    void stopAtEachStep();
    void stoppedInstallIsFinishedByTheNext_data();
    void stoppedInstallIsFinishedByTheNext();
    void usersFilesUnderPackNamesAreNamedInTheQuestion();
    void stoppedInstallBesideAFileOfTheUsersIsRefused();
    void finishedInstallIsInstalledAndPutOnAgain();
    void questionSaysWhenTheBoardIsOffTheNetwork_data();
    void questionSaysWhenTheBoardIsOffTheNetwork();
    void twoSizeMismatches();
    void sizeReplyForms_data();
    void sizeReplyForms();
    void startUpMessageMissing();
    void startUpLineDecides_data();
    void startUpLineDecides();
    void windowShowsWhatTheInstallCameTo_data();
    void windowShowsWhatTheInstallCameTo();
};

void InstallSequenceTest::wholeInstallOnANewBoard()
{
    InstallBench b;
    QCOMPARE(b.Install(), Outcome::Done);
    QCOMPARE(b.reporter.questions, QStringList{ConfirmText});

    const QStringList &log = b.reporter.log;
    QCOMPARE(log.first(), QString("Install on COM3: the boot loader and 29 files (311 KB)."));
    // The firmware saves AUTORUN and erases its flash slots without a restart: nothing is waited for.
    const QString noRestart = "  the Pico is at its prompt: no restart.";
    QStringList expected{"1/6  Connecting ...",
                         "2/6  Clearing the old program ...",
                         "> OPTION AUTORUN OFF",
                         noRestart,
                         "> FLASH ERASE ALL",
                         noRestart,
                         "> NEW"};
    for (const char *name :
         {"updater.bas", "timer.bas", "timer_prev.bas", "upd.flag", "new.bas", "new.enc", "new.ok"})
        expected << QString("> If Dir$(\"%1\", FILE) <> \"\" Then Kill \"%1\"").arg(name);
    expected << MarkerWriteLine << "> OPTION TFTP OFF"
             << "  Pico is back."
             << "> OPTION TELNET CONSOLE OFF"
             << "  Pico is back."
             << "3/6  Boot loader ..."
             << "> FLASH OVERWRITE 1"
             << "> FLASH LIST"
             << "> OPTION AUTORUN 1,NORESET" << noRestart << "4/6  Sending files ...";
    for (int i = 1; i < CarriedTable.size(); ++i)
        expected << QString("  %1  (%2 bytes)").arg(CarriedTable[i].name).arg(CarriedTable[i].size);
    expected << "5/6  Checking the files on the Pico ..."
             << "  all 29 files are the right size." << MarkerKillLine << "6/6  Starting the timer ..."
             << "  Timer running at http://192.168.1.50/"
             << "" << DoneLine << PageLine;
    VERIFY_IN_ORDER(log, expected);
    QCOMPARE(LastLines(log, 2), DoneEnd);
    QVERIFY(!log.join('\n').contains("STOPPED"));
    QVERIFY(!log.join('\n').contains("trying"));

    // What the board holds now.
    InstallPack pack;
    QVERIFY(ReadInstallPack(CarriedPack(), pack));
    const std::vector<PackEntry> &e = pack.entries;
    // Slot 1 holds the boot loader's text; the loader drops its padding, the XMODEM pad byte.
    QCOMPARE(QByteArray(b.board.flashSlots[0]).replace('\x1a', ""),
             QByteArray(pack.Data(e[0]), e[0].size).replace('\x1a', ""));
    QVERIFY(b.board.FlashListText().contains("boot loader"));
    QCOMPARE(b.board.options.autorun, QString("1,NORESET"));
    QVERIFY(b.board.OptionListText().contains("OPTION AUTORUN  1,NORESET")); // the firmware's two spaces
    QVERIFY(b.board.options.tftpOff);
    QVERIFY(b.board.options.telnetConsoleOff);
    QVERIFY(b.board.options.wifi.has_value()); // saved settings are kept
    for (int i = 1; i < CarriedTable.size(); ++i) {
        const QString name = CarriedTable[i].name;
        QVERIFY2(b.board.files.count(name) == 1, qPrintable(name));
        QCOMPARE(qint64(b.board.files[name].size()), CarriedTable[i].size);
        QCOMPARE(b.board.files[name], QByteArray(pack.Data(e[i]), e[i].size));
    }
    QCOMPARE(b.board.files.count("boot_Ver1.bas"), size_t(0)); // the boot loader is no file on the board
    QCOMPARE(b.board.files.count("pico-wifi-setup.unfinished"),
             size_t(0)); // the marker went once all was checked
    QVERIFY(b.board.TimerRunning());

    // The timer runs: each front end counts the board as one with the timer installed.
    QVERIFY(b.result.timerRunning);
    QCOMPARE(b.result.port, QString("COM3"));
    const QList<int> &history = b.reporter.progress;
    QCOMPARE(history.last(), 1000);
    QCOMPARE(history.first(), 0);
    QVERIFY(std::is_sorted(history.begin(), history.end()));
    // The steps before the first transfer move the bar; every transfer's bytes are counted once, so
    // the bar shows all of them only after the last block of the last file; then the check and the
    // start of the timer end it.
    QCOMPARE(history.mid(0, 3), (QList<int>{0, 20, 100}));
    QCOMPARE(history.mid(history.size() - 3), (QList<int>{950, 980, 1000}));
    QCOMPARE(history.count(950), 1);
    QVERIFY(!b.boards.OpenAttempts().isEmpty());
    for (const QString &name : b.boards.OpenAttempts())
        QCOMPARE(name, QString("COM3"));
    QVERIFY(!b.console.port.IsOpen());
    QVERIFY(b.longestPumpGap <= 30);
}

// The board's port comes back as COM4 after the first restart command: every later command, the
// transfers and the timer's start-up are on COM4, and the install still finishes.
void InstallSequenceTest::installFollowsABoardThatComesBackRenamed()
{
    InstallBench b;
    b.board.knobs.usbSerialNumber = "E6614C311B2C3D4E";
    b.board.knobs.comesBackAs = "COM4";
    QCOMPARE(b.Install(), Outcome::Done);

    const QStringList &log = b.reporter.log;
    VERIFY_IN_ORDER(
        log, (QStringList{"> OPTION TFTP OFF", "  waiting for the Pico to restart ...",
                          "The Pico came back as COM4.", "  Pico is back.", "> OPTION TELNET CONSOLE OFF",
                          "  Pico is back.", "6/6  Starting the timer ...",
                          "  Timer running at http://192.168.1.50/", "", DoneLine, PageLine}));
    QCOMPARE(log.count("The Pico came back as COM4."), 1);
    QVERIFY(!log.join('\n').contains("trying"));
    QVERIFY(b.board.TimerRunning());
    QVERIFY(b.board.options.telnetConsoleOff);
    const QStringList attempts = b.boards.OpenAttempts();
    QCOMPARE(attempts.first(), QString("COM3"));
    QCOMPARE(attempts.last(), QString("COM4"));
    QCOMPARE(attempts.lastIndexOf("COM3") < attempts.indexOf("COM4"), true);
    QCOMPARE(b.result.port, QString("COM4"));
    QVERIFY(!b.console.port.IsOpen());
}

// A board with files is plugged in while ours restarts after OPTION TFTP OFF and gets COM3. The
// install must never erase it: only the port with our board's USB serial number is used.
void InstallSequenceTest::nothingReachesTheBoardThatTookTheOldName_data()
{
    QTest::addColumn<QString>("ourBoardBackAs");    // empty: ours stays away
    QTest::addColumn<QString>("otherSerialNumber"); // the board that takes COM3
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("ours back as COM4: the install goes on there")
        << "COM4"
        << "0000000000000007"
        << QStringList{"The Pico came back as COM4.", "  Pico is back.", DoneLine, PageLine};
    QTest::newRow("ours away: stops, the other board untouched")
        << ""
        << "0000000000000007" << StopLines("the Pico did not come back after OPTION TFTP OFF.", 2);
    QTest::newRow("both with one serial number: stops, neither used")
        << "COM4"
        << "E6614C311B2C3D4E"
        << (QStringList{"COM3 and COM4 carry the same USB serial number as this Pico (E6614C311B2C3D4E), so "
                        "it is not known which one it is: neither is used. Unplug the other board."} +
            StopLines("the Pico did not come back after OPTION TFTP OFF.", 2));
}

void InstallSequenceTest::nothingReachesTheBoardThatTookTheOldName()
{
    QFETCH(QString, ourBoardBackAs);
    QFETCH(QString, otherSerialNumber);
    QFETCH(QStringList, lines);
    InstallBench b;
    b.board.knobs.usbSerialNumber = "E6614C311B2C3D4E";
    b.board.knobs.comesBackAs = ourBoardBackAs;
    b.board.knobs.staysAwayAfterRestart = ourBoardBackAs.isEmpty();
    SimulatedBoard &other = b.boards.Add("COM9", SimulatedBoard::Preset::Files);
    other.knobs.usbSerialNumber = otherSerialNumber;
    other.knobs.takesNameOf = "COM3";
    const auto otherFiles = other.files;

    b.Install();

    QCOMPARE(other.Written(), QByteArray()); // no NEW, no file, not even a Ctrl-C
    QVERIFY(other.files == otherFiles);
    VERIFY_IN_ORDER(b.reporter.log,
                    (QStringList{"> OPTION TFTP OFF", "  waiting for the Pico to restart ..."} + lines));
    QCOMPARE(b.board.Commands().first(), QString("OPTION AUTORUN OFF"));
    QVERIFY(!b.console.port.IsOpen());
}

void InstallSequenceTest::preconditionsRefuse_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<BoardKind>("kind");
    QTest::addColumn<bool>("damagedPack");
    QTest::addColumn<Refusal::Kind>("refusal"); // the window's box is an error only for a damaged pack
    QTest::addColumn<QString>("text");
    const QString damaged =
        "The install pack inside this program is damaged. Please get a new copy of the program.";
    QTest::newRow("no port") << "" << true << BoardKind::New << false << Refusal::Kind::Install
                             << "Choose the COM port of the Pico first.";
    QTest::newRow("no port comes before every other refusal")
        << "" << false << BoardKind::HasFiles << true << Refusal::Kind::Install
        << "Choose the COM port of the Pico first.";
    QTest::newRow("no Wi-Fi settings")
        << "COM3" << false << BoardKind::HasFiles << true << Refusal::Kind::Install
        << "Set up the Wi-Fi first: fill in the SSID and password and press SEND TO "
           "PICO.";
    QTest::newRow("a board with files")
        << "COM3" << true << BoardKind::HasFiles << true << Refusal::Kind::Install
        << "This Pico already has files on it, so the install pack cannot be used "
           "on it. The install is only for a new, empty Pico.";
    // The window identifies a board before it installs on it; the install itself still refuses one
    // that nobody identified, so what it holds is never erased unseen.
    QTest::newRow("a board nobody identified")
        << "COM3" << true << BoardKind::None << false << Refusal::Kind::Install
        << "The Pico on COM3 has not been identified, so what it holds is not known and nothing is "
           "installed on it. Press Detect to see what it holds.";
    QTest::newRow("a damaged pack") << "COM3" << true << BoardKind::New << true << Refusal::Kind::DamagedPack
                                    << damaged;
}

void InstallSequenceTest::preconditionsRefuse()
{
    QFETCH(QString, port);
    QFETCH(bool, wifi);
    QFETCH(BoardKind, kind);
    QFETCH(bool, damagedPack);
    QFETCH(Refusal::Kind, refusal);
    QFETCH(QString, text);
    InstallBench b;
    b.request.port = port;
    b.request.wifiConfigured = wifi;
    b.request.boardKind = kind;
    if (damagedPack)
        b.UsePack(SmallPack("B") + "x"); // one byte too many
    b.reporter.log = QStringList{"earlier line"};
    QCOMPARE(b.Install(), Outcome::Refused);
    QCOMPARE(b.reporter.refusals, QStringList{text});
    QCOMPARE(b.reporter.refusalKinds, QList<Refusal::Kind>{refusal});
    QVERIFY(b.reporter.questions.isEmpty());
    QCOMPARE(b.reporter.log, QStringList{"earlier line"});
    QVERIFY(b.reporter.progress.isEmpty());
    QVERIFY(b.board.Written().isEmpty());
    QVERIFY(b.boards.OpenAttempts().isEmpty());
    QVERIFY(!b.result.timerRunning);
}

void InstallSequenceTest::noAtTheConfirmationChangesNothing()
{
    InstallBench b;
    b.reporter.answerYes = false;
    b.reporter.log = QStringList{"earlier line"};
    QCOMPARE(b.Install(), Outcome::Refused);
    QCOMPARE(b.reporter.questions, QStringList{ConfirmText});
    QVERIFY(b.reporter.refusals.isEmpty());
    QCOMPARE(b.reporter.log, QStringList{"earlier line"});
    QVERIFY(b.reporter.progress.isEmpty());
    QVERIFY(b.board.Written().isEmpty());
    QVERIFY(b.boards.OpenAttempts().isEmpty());
    QVERIFY(!b.result.timerRunning);
}

void InstallSequenceTest::unrecognisedBoardCanBeInstalled()
{
    InstallBench b;
    b.request.boardKind = BoardKind::Unrecognised;
    b.UsePack(SmallPack("B"));
    b.Install();
    // The question names the risk, for a person to weigh: the board may not be new.
    QCOMPARE(
        b.reporter.questions,
        QStringList{"This puts the timer program and its web pages on the Pico at COM3, replacing any older "
                    "timer program on it. It takes a few minutes: do not unplug the Pico.\n\nThis Pico may "
                    "not be new: what it holds could not be read. The install erases its program and its "
                    "flash slots and replaces any files with the timer's names.\n\nSaved settings and users "
                    "are kept. Continue?"});
    QCOMPARE(b.reporter.log.first(), QString("Install on COM3: the boot loader and 1 file (0 KB)."));
    QCOMPARE(LastLines(b.reporter.log, 2), DoneEnd);
}

void InstallSequenceTest::stopReasons_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("step");
    QTest::newRow("no board on the port")
        << "no board"
        << "could not open COM3. There is no such device: is the Pico plugged in?" << 1;
    QTest::newRow("no prompt") << "no prompt"
                               << "no Pico prompt (>) came back on COM3." << 1;
    for (const char *command : {"OPTION TFTP OFF", "OPTION TELNET CONSOLE OFF"})
        QTest::newRow(qPrintable(QString("gone after ") + command))
            << command << QString("the Pico did not come back after %1.").arg(command) << 2;
    QTest::newRow("boot loader transfer refused") << "xmodem error"
                                                  << "the boot loader transfer failed." << 3;
    QTest::newRow("FLASH LIST names the boot loader only in capitals")
        << "flash list"
        << "the boot loader did not reach flash slot 1 (FLASH LIST shows no boot loader)." << 3;
    QTest::newRow("OPTION LIST without NORESET")
        << "option list"
        << "OPTION LIST does not show OPTION AUTORUN 1,NORESET." << 3;
    // A refusal is not "no restart": the next steps rest on the command having been taken.
    QTest::newRow("FLASH ERASE ALL refused: nothing more is typed")
        << "refused FLASH ERASE ALL"
        << "the Pico refused FLASH ERASE ALL (Error : Flash erase failed)." << 2;
    QTest::newRow("OPTION AUTORUN OFF refused")
        << "refused OPTION AUTORUN OFF"
        << "the Pico refused OPTION AUTORUN OFF (Error : Invalid in a program)." << 2;
    // The board goes silent inside an answer: the next line would land in whatever it is still doing.
    QTest::newRow("NEW never finished")
        << "unfinished NEW"
        << "the Pico did not finish answering NEW (its prompt did not come back)." << 2;
    QTest::newRow("a size check never finished")
        << "unfinished ? MM.Info(FILESIZE \"updater.bas\")"
        << "the Pico did not finish answering ? MM.Info(FILESIZE \"updater.bas\") (its prompt did not come "
           "back)."
        << 5;
}

void InstallSequenceTest::stopReasons()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(int, step);
    InstallBench b;
    if (fault == "no board")
        b.boards.Remove("COM3");
    else if (fault == "no prompt")
        b.board.knobs.noPrompt = true;
    else if (fault == "xmodem error")
        b.board.knobs.xmodemStartError = "Cannot open";
    else if (fault == "flash list")
        b.board.knobs.customReply = [](const QString &line) -> std::optional<QByteArray> {
            if (line == "FLASH LIST")
                return QByteArray("Slot 1 in use: ' Pico W timer BOOT LOADER\r\n");
            return std::nullopt;
        };
    else if (fault == "option list")
        b.board.knobs.customReply = [](const QString &line) -> std::optional<QByteArray> {
            if (line == "OPTION LIST")
                return QByteArray("PicoMiteWeb MMBasic Version 5.08.00\r\nOPTION AUTORUN 1\r\n");
            return std::nullopt;
        };
    else if (fault.startsWith("refused ")) {
        const QString command = fault.mid(8);
        const QByteArray error = command == "FLASH ERASE ALL" ? "Error : Flash erase failed\r\n"
                                                              : "Error : Invalid in a program\r\n";
        b.board.knobs.customReply = [command, error](const QString &line) -> std::optional<QByteArray> {
            if (line == command)
                return error;
            return std::nullopt;
        };
    } else if (fault.startsWith("unfinished ")) {
        const QString command = fault.mid(11);
        b.board.knobs.customReply = [&b, command](const QString &line) -> std::optional<QByteArray> {
            if (line == command)
                b.board.knobs.silent = true; // the echo is out; then nothing, not even the prompt
            return std::nullopt;
        };
    } else
        b.When([&b, fault] { return b.LastCommandIs(fault); },
               [&b] { b.board.knobs.staysAwayAfterRestart = true; });
    QCOMPARE(b.Install(), Outcome::Failed);
    if (fault.startsWith("refused ") || fault.startsWith("unfinished "))
        QCOMPARE(b.board.Commands().last(), fault.mid(fault.indexOf(' ') + 1));

    const QStringList &log = b.reporter.log;
    QCOMPARE(log.mid(log.size() - 3), StopLines(reason, step));
    QCOMPARE(log.count("INSTALL STOPPED: " + reason), 1);
    QVERIFY(!b.console.port.IsOpen());
    QVERIFY(!b.result.timerRunning); // still the board it was: the next install starts over
    if (fault == "flash list")       // the reply is shown before the reason
        QVERIFY(log.contains("Slot 1 in use: ' Pico W timer BOOT LOADER"));
    if (fault == "option list")
        QVERIFY(log.contains("OPTION AUTORUN 1"));
    if (fault == "xmodem error") // the board's whole error line, not only its first word
        QVERIFY2(log.contains("  The Pico did not start the transfer. Error : Cannot open"),
                 qPrintable(log.join('\n')));
}

// A board (or a computer) so slow that a command's echo alone takes longer than the 3 s ceiling: every
// answer is read to its prompt before the next line is typed, and the install gets to its end.
void InstallSequenceTest::slowBoardIsWaitedForPastEveryCeiling()
{
    InstallBench b;
    b.UsePack(SmallPack("B"));
    b.board.knobs.perByteDelayMs = 70; // "If Dir$("timer.bas", FILE) <> "" Then Kill "timer.bas"": 3.9 s
    const Outcome outcome = b.Install();
    const QStringList &log = b.reporter.log;
    QVERIFY2(outcome == Outcome::Done, qPrintable(log.mid(log.size() - 12).join('\n')));
    QCOMPARE(LastLines(log, 2), DoneEnd);
    QVERIFY(log.contains("  all 1 files are the right size."));
}

void InstallSequenceTest::boardClosingAFileIsNotTypedInto_data()
{
    QTest::addColumn<qint64>("closeMs");
    QTest::addColumn<bool>("keysWhileClosing");
    QTest::newRow("its prompt within the wait: nothing typed") << qint64(4000) << false;
    // After 10 s of silence a lone CR asks; the board reads it once it has closed the file.
    QTest::newRow("its prompt after the wait: asked, and waited for") << qint64(15000) << true;
}

// After a whole transfer the board closes the file and then prints its prompt by itself; nothing is
// typed in between (the firmware reads keys typed into its EOT wait as noise, and the emulated board
// has stopped answering after one).
void InstallSequenceTest::boardClosingAFileIsNotTypedInto()
{
    QFETCH(qint64, closeMs);
    QFETCH(bool, keysWhileClosing);
    InstallBench b;
    b.UsePack(SmallPack("B"));
    b.board.knobs.xmodemCloseMs = closeMs;
    const Outcome outcome = b.Install();
    const QStringList &log = b.reporter.log;
    QVERIFY2(outcome == Outcome::Done, qPrintable(log.mid(log.size() - 12).join('\n')));
    QCOMPARE(b.board.KeysWhileClosing() > 0, keysWhileClosing);
}

void InstallSequenceTest::boardIsClearedBeforeTheBootLoaderCheck_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("first entry of kind F") << QByteArray("F");
    QTest::newRow("kind B with a space is not the boot loader") << QByteArray("B ");
}

void InstallSequenceTest::boardIsClearedBeforeTheBootLoaderCheck()
{
    QFETCH(QByteArray, kind);
    InstallBench b;
    b.board.files["timer.bas"] = "old timer";
    b.board.files["settings.dat"] = "kept";
    b.UsePack(SmallPack(kind));
    b.Install();
    QCOMPARE(b.reporter.log.mid(b.reporter.log.size() - 3), StopLines("the pack has no boot loader.", 3));
    QVERIFY(b.board.Commands().contains("FLASH ERASE ALL"));
    QCOMPARE(b.board.files.count("timer.bas"), size_t(0));
    QCOMPARE(b.board.files.count("settings.dat"), size_t(1)); // only the seven leftover names go
    QCOMPARE(b.board.TransferCount(), 0);
}

void InstallSequenceTest::fileFailsOnceThenGoesThrough()
{
    InstallBench b;
    b.board.knobs.xmodem.cancelAfterBlock = 7; // the boot loader has 6 blocks; updater.bas is cut short
    b.When([&b] { return b.Logged("  trying updater.bas again ..."); },
           [&b] { b.board.knobs.xmodem.cancelAfterBlock = 0; });
    b.Install();
    const QStringList &log = b.reporter.log;
    QCOMPARE(log.count("  updater.bas  (45824 bytes)"), 2);
    QCOMPARE(log.count("  trying updater.bas again ..."), 1);
    QCOMPARE(LastLines(log, 2), DoneEnd);
    QCOMPARE(qint64(b.board.files["updater.bas"].size()), 45824);
}

void InstallSequenceTest::fileFailsTwice()
{
    InstallBench b;
    b.board.knobs.xmodem.cancelAfterBlock = 7;
    b.Install();
    const QStringList &log = b.reporter.log;
    QCOMPARE(log.count("  updater.bas  (45824 bytes)"), 2);
    QCOMPARE(log.count("  trying updater.bas again ..."), 1);
    QCOMPARE(log.mid(log.size() - 3), StopLines("the file updater.bas could not be sent.", 4));
    QVERIFY(!log.contains("  upload.html  (19072 bytes)"));
}

// The firmware's receiver never gives up once blocks flow and ignores Ctrl-C, so a sender that gives
// up must cancel it; otherwise the second attempt's Ctrl-C and command line go in as data.
void InstallSequenceTest::fileRefusedTenTimesGoesThroughOnTheSecondAttempt()
{
    InstallBench b;
    b.board.knobs.refusedBlocks = {{"updater.bas", 7, 10}};
    bool atPromptBetween = false;
    b.When([&b] { return b.Logged("  trying updater.bas again ..."); },
           [&] { atPromptBetween = b.board.AtPrompt(); });
    QCOMPARE(b.Install(), Outcome::Done);
    const QStringList &log = b.reporter.log;
    VERIFY_IN_ORDER(
        log, (QStringList{"  updater.bas  (45824 bytes)", "  Block 7 of 358 was not accepted after 10 tries.",
                          "  trying updater.bas again ...", "  updater.bas  (45824 bytes)",
                          "  upload.html  (19072 bytes)", "  all 29 files are the right size.", "", DoneLine,
                          PageLine}));
    QVERIFY(atPromptBetween);
    QCOMPARE(LastLines(log, 2), DoneEnd);
    QCOMPARE(b.board.Commands().count("XMODEM RECEIVE \"updater.bas\""), 2);
    InstallPack pack;
    QVERIFY(ReadInstallPack(CarriedPack(), pack));
    const PackEntry &updater = pack.entries[1];
    QCOMPARE(b.board.files["updater.bas"], QByteArray(pack.Data(updater), updater.size));
    QVERIFY(b.board.TimerRunning()); // the timer came through the board's program loader
}

// A stop during a transfer (the window closed) is no failure of the file: it is not sent again.
void InstallSequenceTest::stopDuringAFileGivesNoSecondAttempt()
{
    InstallBench b;
    b.board.knobs.xmodem.silentBlocks[20] = 1; // an answer that is late, so the wait looks at the window
    b.StopWhen([&b] { return b.Logged("  updater.bas  (45824 bytes)") && b.board.Written().size() > 2000; });
    QCOMPARE(b.Install(), Outcome::Stopped);
    const QStringList &log = b.reporter.log;
    QVERIFY(b.tool.stop.Requested());
    QCOMPARE(log.count("  updater.bas  (45824 bytes)"), 1);
    QVERIFY(!log.contains("  trying updater.bas again ..."));
    QCOMPARE(log.mid(log.size() - 4),
             StoppedLines(4, "The Pico is at its prompt, with only some of the files on it."));
    QVERIFY(b.board.AtPrompt()); // the receiver was cancelled, not left waiting for blocks
    // The blocks acknowledged before the stop stay, as the firmware leaves a cut transfer.
    QCOMPARE(b.board.files.at("updater.bas").size(), qsizetype(19 * 128));
}

void InstallSequenceTest::stopAtEachStep_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("afterCommand"); // the close request comes once the board has this line
    QTest::addColumn<QString>("notSent");      // the next command, which a stop must keep from the board
    QTest::addColumn<QString>("boardState");
    QTest::addColumn<qint64>("withinMs"); // from the request to the end of the install
    QTest::newRow("1: while breaking in, nothing more is sent") << 1 << QString() << "OPTION AUTORUN OFF"
                                                                << "The Pico was not changed." << 5000LL;
    QTest::newRow("2: during a restarting command, no further restart")
        << 2 << "OPTION AUTORUN OFF"
        << "FLASH ERASE ALL"
        << "The Pico is at its prompt, with its old program partly cleared." << 25000LL;
    QTest::newRow("2: between the deletions")
        << 2 << "If Dir$(\"upd.flag\", FILE) <> \"\" Then Kill \"upd.flag\""
        << "If Dir$(\"new.bas\", FILE) <> \"\" Then Kill \"new.bas\""
        << "The Pico is at its prompt, with its old program partly cleared." << 5000LL;
    QTest::newRow("3: during the boot loader transfer, the receiver is cancelled")
        << 3 << "XMODEM RECEIVE"
        << "FLASH OVERWRITE 1"
        << "The Pico is at its prompt, with the boot loader not fully set up." << 20000LL;
    QTest::newRow("4: during a file transfer, the receiver is cancelled")
        << 4 << "XMODEM RECEIVE \"upload.html\""
        << "XMODEM RECEIVE \"zc.js\""
        << "The Pico is at its prompt, with only some of the files on it." << 20000LL;
    QTest::newRow("5: between the size checks")
        << 5 << "? MM.Info(FILESIZE \"upload.html\")"
        << "? MM.Info(FILESIZE \"zc.js\")"
        << "The Pico is at its prompt, with all the files on it, not yet checked." << 5000LL;
    QTest::newRow("6: while the board restarts, the port is not waited for")
        << 6 << "CPU RESTART" << QString()
        << "The Pico has all the files and is restarting; the timer may still start by itself." << 2000LL;
}

// A close request (Ctrl-C in the command line) stops the install before the next command, with one
// stop line that says where, and the board is not left inside a receiver.
void InstallSequenceTest::stopAtEachStep()
{
    QFETCH(int, step);
    QFETCH(QString, afterCommand);
    QFETCH(QString, notSent);
    QFETCH(QString, boardState);
    QFETCH(qint64, withinMs);
    InstallBench b;
    qint64 closedAt = -1;
    b.When(
        [&] {
            return afterCommand.isEmpty() ? b.Logged("1/6  Connecting ...") : b.LastCommandIs(afterCommand);
        },
        [&] {
            closedAt = b.clock.Now();
            b.reporter.stopOnPump = StopKind::AtNextStep;
        });
    QCOMPARE(b.Install(), Outcome::Stopped);
    const QStringList &log = b.reporter.log;
    QCOMPARE(log.mid(log.size() - 4), StoppedLines(step, boardState));
    QCOMPARE(log.filter("INSTALL STOPPED").size(), 1);
    QVERIFY(!log.contains(DoneLine));
    if (!notSent.isEmpty())
        QVERIFY2(!b.board.Commands().contains(notSent), qPrintable(b.board.Commands().join('\n')));
    QVERIFY2(b.clock.Now() - closedAt <= withinMs, qPrintable(QString::number(b.clock.Now() - closedAt)));
    if (step < 6)
        QVERIFY(b.board.AtPrompt());
    QVERIFY(!b.console.port.IsOpen());
    QVERIFY(!b.result.timerRunning); // the next install starts over
}

void InstallSequenceTest::twoSizeMismatches()
{
    InstallBench b;
    b.board.knobs.reportedSizes["zc.js"] = 6272;
    b.board.knobs.reportedSizes["tm3.js"] = -1;
    b.Install();
    const QStringList &log = b.reporter.log;
    const int zc = log.indexOf(QRegularExpression("^  zc\\.js: expected 6400 bytes, the Pico says: .*"));
    const int tm3 = log.indexOf(QRegularExpression("^  tm3\\.js: expected 7424 bytes, the Pico says: .*"));
    QVERIFY2(zc > 0 && tm3 > zc, qPrintable(log.join('\n')));
    QVERIFY(log.mid(zc, tm3 - zc).contains(" 6272") || log.mid(zc, tm3 - zc).contains("6272"));
    QCOMPARE(log.mid(log.size() - 3), StopLines("some files are not the right size (see above).", 5));
    QCOMPARE(log.filter("INSTALL STOPPED").size(), 1);
    QVERIFY(!log.contains("  all 29 files are the right size."));
}

void InstallSequenceTest::sizeReplyForms_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("matches");
    QTest::newRow("the board's leading space before the number") << QByteArray(" 128") << true;
    QTest::newRow("spaces on both sides") << QByteArray("  128  ") << true;
    QTest::newRow("a decimal point is not the size") << QByteArray(" 128.0") << false;
    QTest::newRow("a sign is not the size") << QByteArray("+128") << false;
    QTest::newRow("the number inside other text is not the size") << QByteArray("size 128") << false;
    QTest::newRow("a tab is not trimmed") << QByteArray("\t128") << false;
}

void InstallSequenceTest::sizeReplyForms()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, matches);
    InstallBench b;
    b.UsePack(SmallPack("B"));
    b.board.knobs.customReply = [answer](const QString &line) -> std::optional<QByteArray> {
        if (line.startsWith("? MM.Info(FILESIZE"))
            return answer + "\r\n";
        return std::nullopt;
    };
    b.Install();
    QCOMPARE(b.reporter.log.contains(DoneLine), matches);
    QCOMPARE(b.reporter.log.contains("  all 1 files are the right size."), matches);
}

void InstallSequenceTest::startUpMessageMissing()
{
    InstallBench b;
    b.UsePack(SmallPack("B"));
    b.When([&b] { return b.LastCommandIs("CPU RESTART"); },
           [&b] { b.board.knobs.staysAwayAfterRestart = true; });
    const qint64 start = b.clock.Now();
    QCOMPARE(b.Install(), Outcome::Failed);
    const QStringList &log = b.reporter.log;
    const int step6 = log.indexOf("6/6  Starting the timer ...");
    QCOMPARE(log.mid(step6 + 1), (QStringList{"", FallbackLine}));
    QVERIFY(!b.result.timerRunning);        // not seen to start: not counted as installed
    QVERIFY(b.clock.Now() - start > 30000); // 30 s for the port
}

// Step 6 ends with the timer's first start-up line. Only a running-at line with the board's own
// address is DONE; a timer that says it is not on the network, or shows an address no host has, runs
// on a board that did not join: the Wi-Fi settings are the fix, not a replug.
void InstallSequenceTest::startUpLineDecides_data()
{
    QTest::addColumn<bool>("joins");           // the board joins the network of its stored settings
    QTest::addColumn<QByteArray>("firstLine"); // a line the timer prints before its own, after the restart
    QTest::addColumn<qint64>("byteDelayMs");   // after the restart, each byte comes this much later
    QTest::addColumn<QStringList>("lines");    // how the log ends: the timer's line, a spacer, the verdict
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("on the network: DONE")
        << true << QByteArray() << qint64(0)
        << QStringList{"  Timer running at http://192.168.1.50/", "", DoneLine, PageLine} << Outcome::Done;
    QTest::newRow("not on the network: the Wi-Fi settings, not a replug")
        << false << QByteArray() << qint64(0)
        << QStringList{"  Timer not on the network: no web pages. Check the Wi-Fi settings.", "",
                       OffNetworkLine}
        << Outcome::Failed;
    QTest::newRow("running at 0.0.0.0 is no address: not on the network")
        << true << QByteArray("Timer running at http://0.0.0.0/\r\n") << qint64(0)
        << QStringList{"  Timer running at http://0.0.0.0/", "", OffNetworkLine} << Outcome::Failed;
    QTest::newRow("running at a multicast address is no host's address")
        << true << QByteArray("Timer running at http://224.0.0.251/\r\n") << qint64(0)
        << QStringList{"  Timer running at http://224.0.0.251/", "", OffNetworkLine} << Outcome::Failed;
    QTest::newRow("a line that comes slowly is read whole, address and all")
        << true << QByteArray() << qint64(60)
        << QStringList{"  Timer running at http://192.168.1.50/", "", DoneLine, PageLine} << Outcome::Done;
}

void InstallSequenceTest::startUpLineDecides()
{
    QFETCH(bool, joins);
    QFETCH(QByteArray, firstLine);
    QFETCH(qint64, byteDelayMs);
    QFETCH(QStringList, lines);
    QFETCH(Outcome, outcome);
    InstallBench b;
    if (!joins)
        b.board.knobs.joinable = {{"HomeNet", "another password"}};
    qint64 restartAt = -1;
    b.When([&b] { return b.LastCommandIs("CPU RESTART"); },
           [&] {
               restartAt = b.clock.Now();
               b.board.knobs.perByteDelayMs = byteDelayMs;
               if (!firstLine.isEmpty()) {
                   b.board.knobs.chatterText = firstLine;
                   b.board.knobs.chatterIntervalMs = 1000; // a second after the port opens again
               }
           });
    QCOMPARE(b.Install(), outcome);

    // The board's own start-up lines may come first, as the port opens while it boots.
    const QStringList &log = b.reporter.log;
    const int step6 = log.indexOf("6/6  Starting the timer ...");
    QVERIFY(step6 >= 0 && step6 < log.size() - lines.size());
    QCOMPARE(log.mid(log.size() - lines.size()), lines);
    // The wait ends with the line, once the port is back (no fixed pause), up to 40 s after that.
    QVERIFY(restartAt >= 0);
    QVERIFY2(b.clock.Now() - restartAt < 20000, qPrintable(QString::number(b.clock.Now() - restartAt)));
    // The timer runs either way, once the board has joined and started it: it is installed.
    b.clock.Sleep(20000);
    b.board.Advance();
    QVERIFY(b.board.TimerRunning());
    QVERIFY(b.result.timerRunning);
    QCOMPARE(b.reporter.progress.last(), 1000);
}

void InstallSequenceTest::stoppedInstallIsFinishedByTheNext_data()
{
    QTest::addColumn<QString>("afterCommand");  // the stop comes once the board has this line
    QTest::addColumn<bool>("refuseUploadHtml"); // a failure instead of a stop by the user
    QTest::addColumn<QString>("reason");
    QTest::addColumn<BoardKind>("kindFound"); // what identification then finds
    QTest::addColumn<QString>("erased");      // what the next install's question says it erases
    QTest::newRow("closed at step 2 before the marker: still a new board")
        << "FLASH ERASE ALL" << false << "stopped by you at step 2/6." << BoardKind::New << QString();
    QTest::newRow("closed during the boot loader's transfer: the marker makes it unfinished")
        << "XMODEM RECEIVE" << false << "stopped by you at step 3/6." << BoardKind::UnfinishedInstall
        << QString();
    // The boot loader in program memory without a file name: without the marker this read as a
    // program of the user's, and the install was refused for good.
    QTest::newRow("closed after the boot loader's transfer: the program in memory is the install's")
        << ProgramInMemory << false << "stopped by you at step 3/6." << BoardKind::UnfinishedInstall
        << "\n\nIt erases the program in its memory.";
    QTest::newRow("closed after FLASH OVERWRITE 1, before NEW: memory and slot 1 are the install's")
        << "FLASH OVERWRITE 1" << false << "stopped by you at step 3/6." << BoardKind::UnfinishedInstall
        << "\n\nIt erases the program in its memory and flash slot 1 (the boot loader).";
    QTest::newRow("closed at step 4: the pack's first files on it")
        << "XMODEM RECEIVE \"upload.html\"" << false << "stopped by you at step 4/6."
        << BoardKind::UnfinishedInstall
        << "\n\nIt erases flash slot 1 (the boot loader), and replaces the timer's files on it (updater.bas "
           "and upload.html).";
    QTest::newRow("a file refused twice at step 4")
        << QString() << true << "the file upload.html could not be sent." << BoardKind::UnfinishedInstall
        << "\n\nIt erases flash slot 1 (the boot loader), and replaces the timer's files on it (updater.bas "
           "and upload.html).";
}

// What a stopped or failed install tells the user to do works: the next install goes over what the
// first one left, after a question that says so, and ends DONE.
void InstallSequenceTest::stoppedInstallIsFinishedByTheNext()
{
    QFETCH(QString, afterCommand);
    QFETCH(bool, refuseUploadHtml);
    QFETCH(QString, reason);
    QFETCH(BoardKind, kindFound);
    QFETCH(QString, erased);
    InstallBench b;
    if (refuseUploadHtml)
        b.board.knobs.refusedBlocks = {{"upload.html", 1, 100}};
    else
        b.When(
            [&] {
                return afterCommand == ProgramInMemory ? !b.board.programMemory.isEmpty()
                                                       : b.LastCommandIs(afterCommand);
            },
            [&] { b.reporter.stopOnPump = StopKind::AtNextStep; });
    QVERIFY(b.Install() != Outcome::Done);
    QCOMPARE(b.reporter.log.last(), FinishLine);
    QVERIFY(b.reporter.log.contains("INSTALL STOPPED: " + reason));

    b.board.knobs.refusedBlocks.clear();
    QCOMPARE(b.IdentifyAgain(), Outcome::Done);
    QCOMPARE(b.request.boardKind, kindFound);
    const QString unfinishedLine = "COM3: a Pico from an earlier install that did not finish (it holds only "
                                   "files of the install pack). The install can finish it: it asks you to "
                                   "confirm first.";
    QCOMPARE(b.reporter.log.contains(unfinishedLine), kindFound == BoardKind::UnfinishedInstall);

    QCOMPARE(b.Install(), Outcome::Done);
    const QString question = b.reporter.questions.last();
    // The question names what the first install left: the boot loader and the files it sent.
    const QString unfinishedQuestion =
        "This Pico holds files from an earlier install that did not finish. This install starts over and "
        "replaces them.\n\nThis puts the timer program and its web pages on the Pico at COM3, replacing any "
        "older timer program on it. It takes a few minutes: do not unplug the Pico." +
        erased + "\n\nSaved settings and users are kept. Continue?";
    QCOMPARE(question, kindFound == BoardKind::UnfinishedInstall ? unfinishedQuestion : ConfirmText);
    QCOMPARE(LastLines(b.reporter.log, 2), DoneEnd);
    QVERIFY(b.board.TimerRunning());
    QCOMPARE(qint64(b.board.files["upload.html"].size()), 19072);
    QCOMPARE(qint64(b.board.files["timer.bas"].size()), 131456);
    QCOMPARE(b.board.files.count("pico-wifi-setup.unfinished"), size_t(0));
    QVERIFY(b.result.timerRunning);
}

// Files of the user's under the timer's names, at whole XMODEM blocks (an XMODEM upload leaves nothing
// else), are no sign of an install: the question names them as the user's, a No leaves them, and the
// install replaces them only after a Yes.
void InstallSequenceTest::usersFilesUnderPackNamesAreNamedInTheQuestion()
{
    InstallBench b;
    b.board.files["index.html"] = QByteArray(512, 'h');
    b.board.files["styles.css"] = QByteArray(1024, 'c');
    QCOMPARE(b.IdentifyAgain(), Outcome::Done);
    QCOMPARE(b.request.boardKind, BoardKind::PackNamedFiles);
    const int commandsBefore = int(b.board.Commands().size());

    b.reporter.answerYes = false;
    QCOMPARE(b.Install(), Outcome::Refused);
    QCOMPARE(
        b.reporter.questions.last(),
        QString("This install replaces your files index.html and styles.css on this Pico: they have the "
                "timer's names, but no install of this tool left them there.\n\nThis puts the timer "
                "program and its web pages on the Pico at COM3, replacing any older timer program on it. "
                "It takes a few minutes: do not unplug the Pico.\n\nSaved settings and users are kept. "
                "Continue?"));
    QCOMPARE(int(b.board.Commands().size()), commandsBefore);
    QCOMPARE(b.board.files["index.html"].size(), qsizetype(512));

    b.reporter.answerYes = true;
    QCOMPARE(b.Install(), Outcome::Done);
    QCOMPARE(qint64(b.board.files["index.html"].size()), 4864);
}

// Only the pack's own files make a board an unfinished install: one file of the user's beside them
// keeps the install refused, before anything is sent.
void InstallSequenceTest::stoppedInstallBesideAFileOfTheUsersIsRefused()
{
    InstallBench b;
    b.StopWhen([&] { return b.LastCommandIs("XMODEM RECEIVE \"upload.html\""); });
    QCOMPARE(b.Install(), Outcome::Stopped);
    b.board.files["notes.txt"] = "garden lights: on at dusk\r\n";

    QCOMPARE(b.IdentifyAgain(), Outcome::Done);
    QCOMPARE(b.request.boardKind, BoardKind::HasFiles);
    const int commandsBefore = int(b.board.Commands().size());
    QCOMPARE(b.Install(), Outcome::Refused);
    QCOMPARE(b.reporter.refusalKinds.last(), Refusal::Kind::Install);
    QCOMPARE(
        b.reporter.refusals.last(),
        QString("This Pico already has files on it, so the install pack cannot be used on it. The install "
                "is only for a new, empty Pico."));
    QCOMPARE(int(b.board.Commands().size()), commandsBefore);
    QCOMPARE(b.board.files.count("zc.js"), size_t(0));
}

// Right after DONE the board is one the install finished, not one it left unfinished: identification
// says so (the files at the pack's sizes, the boot loader in slot 1, the autorun, the timer loaded from
// its file), and the next install asks before it puts the timer on again, naming what it erases.
void InstallSequenceTest::finishedInstallIsInstalledAndPutOnAgain()
{
    InstallBench b;
    QCOMPARE(b.Install(), Outcome::Done);
    QCOMPARE(b.IdentifyAgain(), Outcome::Done);
    QCOMPARE(b.request.boardKind, BoardKind::Installed);
    QVERIFY(b.reporter.log.contains("COM3: the timer is installed on this Pico (the install pack's files, "
                                    "the boot loader in flash slot 1 "
                                    "and its autorun). INSTALL TIMER installs it again, after a question."));

    QCOMPARE(b.Install(), Outcome::Done);
    QCOMPARE(
        b.reporter.questions.last(),
        QString("The timer is already installed on this Pico. This install puts it on again from the "
                "start.\n\nThis puts the timer program and its web pages on the Pico at COM3, replacing any "
                "older timer program on it. It takes a few minutes: do not unplug the Pico.\n\nIt erases "
                "the program in its memory (A:/timer.bas) and flash slot 1 (the boot loader), and replaces "
                "the timer's files on it (busy.html, denied.html, dev.html and 26 more).\n\nSaved settings "
                "and users are kept. Continue?"));
    QCOMPARE(LastLines(b.reporter.log, 2), DoneEnd);
}

// Identification asks a board with settings stored whether it is on its network; one that is not is
// still installed on (the settings may be put right after), but the question says the timer will not
// be reachable until then.
void InstallSequenceTest::questionSaysWhenTheBoardIsOffTheNetwork_data()
{
    QTest::addColumn<QString>("password"); // the one the network takes; the board holds garden-2024
    QTest::addColumn<QString>("said");     // identification's line about the network
    QTest::addColumn<QString>("question");
    QTest::newRow("on the network: the usual question")
        << "garden-2024"
        << "COM3: on the Wi-Fi network as 192.168.1.50." << ConfirmText;
    QTest::newRow("its password refused: the timer would not be reachable")
        << "another password"
        << "COM3: the Wi-Fi settings are stored, but the Pico is not on the network: the network refused the "
           "password."
        << "This puts the timer program and its web pages on the Pico at COM3, replacing any older timer "
           "program on it. It takes a few minutes: do not unplug the Pico.\n\nThe timer will not be "
           "reachable until the Pico is on the Wi-Fi network: check the settings and press SEND TO PICO "
           "first.\n\nSaved settings and users are kept. Continue?";
}

void InstallSequenceTest::questionSaysWhenTheBoardIsOffTheNetwork()
{
    QFETCH(QString, password);
    QFETCH(QString, said);
    QFETCH(QString, question);
    InstallBench b;
    b.board.knobs.joinable = {{"HomeNet", password}};
    QCOMPARE(b.IdentifyAgain(), Outcome::Done);
    QVERIFY2(b.reporter.log.contains(said), qPrintable(b.reporter.log.join('\n')));
    QCOMPARE(b.request.wifiConfigured, true); // INSTALL TIMER stays on by its usual rule

    b.reporter.answerYes = false;
    QCOMPARE(b.Install(), Outcome::Refused);
    QCOMPARE(b.reporter.questions.last(), question);
}

void InstallSequenceTest::windowShowsWhatTheInstallCameTo_data()
{
    QTest::addColumn<WindowCase>("setup");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("title"); // of the one message box shown: the question or a refusal
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<QString>("text");
    QTest::addColumn<BoardKind>("kind"); // what the window knows of the board afterwards
    QTest::addColumn<bool>("installEnabled");
    QTest::addColumn<QString>("portBox");
    QTest::addColumn<QList<int>>("barFirst"); // the bar's first values; all of them where nothing started
    QTest::addColumn<int>("bar");             // and where it ends
    QTest::addColumn<QStringList>("typed");   // the first lines typed at the board; none: nothing reached it
    QTest::addColumn<QStringList>("logEnd");  // the log's last lines; all of it where nothing started

    const QString title = "Pico W Wi-Fi Setup"; // the question's and every refusal's alike
    const QStringList install{"OPTION AUTORUN OFF"};
    const QStringList done{"", DoneLine, PageLine};
    const QStringList earlier{"earlier line"};
    QTest::newRow("the typed port read as the name it stands for; installed afterwards")
        << TypedPort << Outcome::Done << title << MessageIcon::Information << MessageButtons::YesNo
        << ConfirmText << BoardKind::Installed << true << "  com3 " << QList<int>{0} << 1000 << install
        << done;
    QTest::newRow("the board back as COM4: the port box shows it")
        << BackRenamed << Outcome::Done << title << MessageIcon::Information << MessageButtons::YesNo
        << ConfirmText << BoardKind::Installed << true << "COM4" << QList<int>{0} << 1000 << install << done;
    QTest::newRow("a port not identified since it was chosen: identified first, then asked")
        << NotIdentifiedHere << Outcome::Done << title << MessageIcon::Information << MessageButtons::YesNo
        << ConfirmText << BoardKind::Installed << true << "COM3" << QList<int>{0} << 1000
        << QStringList{"OPTION LIST", "FILES", "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY",
                       "PRINT MM.INFO(TCPIP STATUS): PRINT MM.INFO(IP ADDRESS)", "OPTION AUTORUN OFF"}
        << done;
    QTest::newRow("identified first off its network: the question says the timer will not be reachable")
        << NotIdentifiedOffNetwork << Outcome::Failed << title << MessageIcon::Information
        << MessageButtons::YesNo
        << "This puts the timer program and its web pages on the Pico at COM3, replacing any older timer "
           "program on it. It takes a few minutes: do not unplug the Pico.\n\nThe timer will not be "
           "reachable until the Pico is on the Wi-Fi network: check the settings and press SEND TO PICO "
           "first.\n\nSaved settings and users are kept. Continue?"
        << BoardKind::Installed << true << "COM3" << QList<int>{0} << 1000
        << QStringList{"OPTION LIST", "FILES", "? MM.INFO$(CURRENT) : FLASH LIST : MEMORY",
                       "PRINT MM.INFO(TCPIP STATUS): PRINT MM.INFO(IP ADDRESS)", "OPTION AUTORUN OFF"}
        << QStringList{"", OffNetworkLine};
    QTest::newRow("spaces in the port box are no port")
        << SpacesInPortBox << Outcome::Refused << title << MessageIcon::Warning << MessageButtons::Ok
        << "Choose the COM port of the Pico first." << BoardKind::New << true << "   " << QList<int>{} << 0
        << QStringList{} << earlier;
    QTest::newRow("a board with files: a warning, INSTALL TIMER stays off")
        << BoardWithFiles << Outcome::Refused << title << MessageIcon::Warning << MessageButtons::Ok
        << "This Pico already has files on it, so the install pack cannot be used on it. The install is "
           "only for a new, empty Pico."
        << BoardKind::HasFiles << false << "COM3" << QList<int>{} << 0 << QStringList{} << earlier;
    QTest::newRow("a damaged pack: an error")
        << DamagedPack << Outcome::Refused << title << MessageIcon::Error << MessageButtons::Ok
        << "The install pack inside this program is damaged. Please get a new copy of the program."
        << BoardKind::New << true << "COM3" << QList<int>{} << 0 << QStringList{} << earlier;
    QTest::newRow("No to the question: the bar emptied as every operation starts, nothing else")
        << AnsweredNo << Outcome::Refused << title << MessageIcon::Information << MessageButtons::YesNo
        << ConfirmText << BoardKind::New << true << "COM3" << QList<int>{420, 0} << 0 << QStringList{}
        << earlier;
    QTest::newRow("a failure: the next press starts over")
        << NoPrompt << Outcome::Failed << title << MessageIcon::Information << MessageButtons::YesNo
        << ConfirmText << BoardKind::New << true << "COM3" << QList<int>{0} << 0 << QStringList{}
        << StopLines("no Pico prompt (>) came back on COM3.", 1);
    QTest::newRow("a close stops the install; the next press finishes it")
        << ClosedAtStep2 << Outcome::Stopped << title << MessageIcon::Information << MessageButtons::YesNo
        << ConfirmText << BoardKind::New << true << "COM3" << QList<int>{0} << 20 << install
        << StoppedLines(2, "The Pico is at its prompt, with its old program partly cleared.");
    QTest::newRow("no start-up message: not counted as installed")
        << NoStartUpMessage << Outcome::Failed << title << MessageIcon::Information << MessageButtons::YesNo
        << ConfirmText << BoardKind::New << true << "COM3" << QList<int>{0} << 1000 << install
        << QStringList{"", FallbackLine};
    QTest::newRow("the timer running off the network is installed, the bar full")
        << OffNetwork << Outcome::Failed << title << MessageIcon::Information << MessageButtons::YesNo
        << ConfirmText << BoardKind::Installed << true << "COM3" << QList<int>{0} << 1000 << install
        << QStringList{"", OffNetworkLine};
}

void InstallSequenceTest::windowShowsWhatTheInstallCameTo()
{
    QFETCH(WindowCase, setup);
    QFETCH(Outcome, outcome);
    QFETCH(QString, title);
    QFETCH(MessageIcon, icon);
    QFETCH(MessageButtons, buttons);
    QFETCH(QString, text);
    QFETCH(BoardKind, kind);
    QFETCH(bool, installEnabled);
    QFETCH(QString, portBox);
    QFETCH(QList<int>, barFirst);
    QFETCH(int, bar);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, logEnd);
    WindowBench b;
    b.window.AppendLogLine("earlier line");
    switch (setup) {
    case TypedPort:
        b.window.SetText(ControlId::ComboComPort, "  com3 ");
        break;
    case BackRenamed:
        b.board.knobs.usbSerialNumber = "E6614C311B2C3D4E";
        b.board.knobs.comesBackAs = "COM4";
        break;
    case NotIdentifiedHere:
        break;
    case NotIdentifiedOffNetwork:
        b.UsePack(SmallPack("B"));
        b.board.knobs.joinable = {{"HomeNet", "another password"}};
        break;
    case SpacesInPortBox:
        b.window.SetText(ControlId::ComboComPort, "   ");
        break;
    case BoardWithFiles:
        b.ctx.state.boardKind = BoardKind::HasFiles;
        break;
    case DamagedPack:
        b.UsePack(SmallPack("B") + "x"); // one byte too many
        break;
    case AnsweredNo:
        b.window.SetProgress(420);
        break;
    case NoPrompt:
        b.board.knobs.noPrompt = true;
        break;
    case ClosedAtStep2:
        b.When([&b] { return b.LastCommandIs("OPTION AUTORUN OFF"); },
               [&b] { b.window.RequestCloseAt(b.clock.Now()); });
        break;
    case NoStartUpMessage:
        b.UsePack(SmallPack("B"));
        b.When([&b] { return b.LastCommandIs("CPU RESTART"); },
               [&b] { b.board.knobs.staysAwayAfterRestart = true; });
        break;
    case OffNetwork:
        b.UsePack(SmallPack("B"));
        b.board.knobs.joinable = {{"HomeNet", "another password"}};
        break;
    }
    const MessageAnswer answer = setup == AnsweredNo ? MessageAnswer::No : MessageAnswer::Yes;
    QCOMPARE(b.Install(answer, setup != NotIdentifiedHere && setup != NotIdentifiedOffNetwork), outcome);

    QCOMPARE(b.window.Messages().size(), 1);
    const RecordingWindow::Message &box = b.window.Messages().first();
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(box.text, text);
    QCOMPARE(b.ctx.state.boardKind, kind);
    QCOMPARE(b.window.IsEnabled(ControlId::ButtonInstall), installEnabled);
    QVERIFY(b.window.IsEnabled(ControlId::ButtonDetect));
    QVERIFY(b.window.IsEnabled(ControlId::ComboComPort));
    QCOMPARE(b.window.Text(ControlId::ComboComPort), portBox);
    const QList<int> &history = b.window.ProgressHistory();
    QCOMPARE(outcome == Outcome::Refused ? history : history.mid(0, barFirst.size()), barFirst);
    QCOMPARE(b.window.Progress(), bar);
    const QStringList lines = TypedLines(b.board.Commands());
    QCOMPARE(typed.isEmpty() ? lines : lines.mid(0, typed.size()), typed);
    if (outcome == Outcome::Refused) {
        QVERIFY(b.board.Written().isEmpty());
        QVERIFY(b.boards.OpenAttempts().isEmpty());
    }
    const QStringList &log = b.window.Log();
    QCOMPARE(outcome == Outcome::Refused ? log : log.mid(log.size() - logEnd.size()), logEnd);
    QVERIFY(!b.ctx.console.port.IsOpen());
}

QTEST_GUILESS_MAIN(InstallSequenceTest)
#include "tst_install_sequence.moc"
