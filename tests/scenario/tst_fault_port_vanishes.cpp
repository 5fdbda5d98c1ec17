// The board's port goes away in the middle of an operation, once after each command the board
// executes in turn, and comes back (or not). Every run must end cleanly: one closing report, the port
// closed, the buttons enabled again, the password nowhere in the log; and once the board is back, the
// same operation run again must succeed.
#include "discovery/port_listing.h"
#include "foundation/tool_context.h"
#include "install/install_sequence.h"
#include "link/board_console.h"
#include "link/port_settings.h"
#include "support/tool_fixture.h"
#include "wifi/settings_sender.h"
#include "window_logic/window_handlers.h"

#include <QtTest>
#include <algorithm>

using Preset = SimulatedBoard::Preset;

namespace {

const QString Port = "COM3";
const QString Password = "Tr0ub4dor&3xyz";
constexpr qint64 PumpLimitMs = 30; // CollectReply's idle poll is the longest pause between pumps

enum class Fault { UnplugBack, UnplugGone, Restart, RestartStaysAway, RemovedAndReplaced };

struct FaultPlan {
    Fault fault;
    int afterCommands;  // strike once the board has executed this many command lines
    qint64 backAfterMs; // the port returns this long after the fault (where the fault allows it)
    bool struck = false;
    qint64 struckAt = -1;
    bool back = false;
};

bool BusyControlsEnabled(const RecordingWindow &w)
{
    return w.IsEnabled(ControlId::ButtonSend) && w.IsEnabled(ControlId::ButtonDetect) &&
           w.IsEnabled(ControlId::ButtonScan) && w.IsEnabled(ControlId::ComboComPort);
}

void FillForm(ToolFixture &f, bool tcpPorts)
{
    f.window.SetText(ControlId::ComboSsid, "MyHome");
    f.window.SetText(ControlId::FieldPassword, Password);
    f.window.SetText(ControlId::ComboComPort, Port);
    f.window.SetText(ControlId::FieldMask, QString());
    f.window.SetChecked(ControlId::CheckTcpPorts, tcpPorts);
}

// Strikes from inside the running handler: the window is pumped on every wait, so the fault lands
// right after the command that the board executed last.
void ArmFault(ToolFixture &f, FaultPlan &plan)
{
    f.window.OnPump([&f, &plan] {
        SimulatedBoard *board = f.boards.Find(Port);
        if (!plan.struck) {
            if (!board || board->Commands().size() < plan.afterCommands)
                return;
            plan.struck = true;
            plan.struckAt = f.clock.Now();
            switch (plan.fault) {
            case Fault::UnplugBack:
            case Fault::UnplugGone:
                f.boards.Unplug(Port);
                break;
            case Fault::Restart:
                board->Restart();
                break;
            case Fault::RestartStaysAway:
                board->knobs.staysAwayAfterRestart = true;
                board->Restart();
                break;
            case Fault::RemovedAndReplaced:
                f.boards.Remove(Port);
                break;
            }
            return;
        }
        if (plan.back || f.clock.Now() < plan.struckAt + plan.backAfterMs)
            return;
        plan.back = true;
        if (plan.fault == Fault::UnplugBack)
            f.boards.Replug(Port);
        if (plan.fault == Fault::RemovedAndReplaced)
            f.boards.Add(Port, Preset::New).knobs.joinable = {{"MyHome", Password}};
    });
}

// The board in working order again, as the user would have it after replugging.
void Recover(ToolFixture &f)
{
    f.window.OnPump(nullptr);
    SimulatedBoard *board = f.boards.Find(Port);
    if (!board) {
        f.boards.Add(Port, Preset::New).knobs.joinable = {{"MyHome", Password}};
        return;
    }
    board->knobs.staysAwayAfterRestart = false;
    board->Unplug();
    board->Replug();
}

void CheckCleanEnd(ToolFixture &f)
{
    QVERIFY(!f.ctx.console.port.IsOpen());
    QVERIFY(BusyControlsEnabled(f.window));
    QVERIFY(f.ctx.console.log.HeldSecret().isEmpty());
    QVERIFY2(!f.window.Log().join('\n').contains(Password), "the password reached the log");
    QVERIFY2(f.window.LongestPumpGap() <= PumpLimitMs,
             qPrintable(QString::number(f.window.LongestPumpGap())));
}

int CommandsOfCleanSend(bool tcpPorts)
{
    ToolFixture f;
    SimulatedBoard &board = f.boards.Add(Port, Preset::New);
    FillForm(f, tcpPorts);
    SendFormSettings(f.ctx);
    // The join check's questions come after the verdict on the settings, which is what this judges.
    return int(board.Commands().size() - board.Commands().count("PRINT MM.INFO(IP ADDRESS)"));
}

int CommandsOfCleanSearch()
{
    ToolFixture f;
    SimulatedBoard &board = f.boards.Add(Port, Preset::New);
    ListComPorts(f.ctx);
    SearchPortsAndScan(f.ctx);
    return int(board.Commands().size());
}

const QStringList SendEndings{
    "Could not open COM3. There is no such device: is the Pico plugged in?",
    "No answer from COM3: no Pico prompt (>) came back. Nothing was changed. Check the COM number, the cable "
    "and that no program is running on the Pico (press Ctrl-C in a terminal), then try again.",
    "The Pico did not come back on COM3. Unplug it, plug it in again and check with OPTION LIST.",
    "WARNING: OPTION LIST did not show an OPTION WIFI line, so the setting was NOT confirmed. Check it by "
    "hand "
    "in a terminal.",
    "The Pico did not come back within 24 s after its restart.",
    "Done. Look for the Wi-Fi line above. The Pico's address is shown in its start-up messages.",
    "Done.", // the board joined, so its address is known
    // The port went before the command: it was not typed.
    "No answer from COM3: no Pico prompt (>) came back, so the command was not sent.",
};
// The port went while the board was answering: nothing more was typed, and the line says which
// command was not finished.
const QString NotFinished = "The Pico did not finish answering ";

// A pack of three small entries, so that a table of whole installs stays quick: the boot loader,
// a page and the timer.
QByteArray SmallPack()
{
    const auto padded = [](QByteArray text, int size) { return text + QByteArray(size - text.size(), ' '); };
    QByteArray pack = "PKG1\nB|boot_Ver1.bas|128\nF|index.html|128\nF|timer.bas|256\n\n";
    pack += padded("' boot loader: runs the timer\r\nRun \"timer.bas\"\r\n", 128);
    pack += padded("<html><body>timer</body></html>\n", 128);
    pack += padded("Print \"Timer running at \"; MM.Info(IP ADDRESS)\r\n", 256);
    return pack;
}

struct InstallRun {
    ToolFixture f;
    QByteArray pack = SmallPack();
    InstallRun()
    {
        f.boards.Add(Port, Preset::Configured);
        f.window.AddItem(ControlId::ComboComPort, Port);
        f.window.SelectItem(ControlId::ComboComPort, 0);
        f.ctx.pack = {pack.constData(), pack.size()};
    }
    void Install()
    {
        // As identification finds the board in the port now: new, with or without Wi-Fi settings.
        f.ctx.state.wifiConfigured = f.boards.Find(Port)->options.wifi.has_value() ? 1 : 0;
        f.ctx.state.boardKind = BoardKind::New;
        f.ctx.state.lastProbedPort = Port;
        f.ctx.state.probedUsbSerial = f.portNames.UsbSerialNumber(Port);
        f.window.AnswerNextMessage(MessageAnswer::Yes);
        f.window.ResetPumpGap();
        InstallFromWindow(f.ctx);
    }
};

const QString InstallDone = "DONE. The timer is running. Open the address shown above in a web browser.";
const QString InstallFallback =
    "The files are all on the Pico, but the start-up message did not show. Unplug the "
    "Pico, plug it in again, wait 30 seconds, then open its address in a browser.";
// The timer started on a board that has not joined a network (one put in the port without Wi-Fi).
const QString InstallOffNetwork =
    "The timer is running, but the Pico is not on the Wi-Fi network, so its web pages cannot be opened. "
    "Check the network name and password and send the Wi-Fi settings again.";
const QStringList InstallStopped{"Nothing is lost: press INSTALL TIMER again to start over.",
                                 "Press INSTALL TIMER again to finish: the install starts over and replaces "
                                 "what this one put on the Pico."};

void AddFaultRows()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<qint64>("backAfterMs");
    QTest::newRow("unplugged, back within the restart wait") << int(Fault::UnplugBack) << qint64(4000);
    QTest::newRow("unplugged, back only after the reopen gave up") << int(Fault::UnplugBack) << qint64(40000);
    QTest::newRow("unplugged for good") << int(Fault::UnplugGone) << qint64(0);
    QTest::newRow("restarts on its own") << int(Fault::Restart) << qint64(0);
    QTest::newRow("restarts and its port stays away") << int(Fault::RestartStaysAway) << qint64(0);
    QTest::newRow("another board plugged in its place") << int(Fault::RemovedAndReplaced) << qint64(6000);
}

} // namespace

class FaultPortVanishesTest : public QObject {
    Q_OBJECT

private slots:
    void sendSettings_data();
    void sendSettings();
    void boardSearch_data();
    void boardSearch();
    void install_data();
    void install();
};

void FaultPortVanishesTest::sendSettings_data()
{
    AddFaultRows();
}

void FaultPortVanishesTest::sendSettings()
{
    QFETCH(int, fault);
    QFETCH(qint64, backAfterMs);
    const int total = CommandsOfCleanSend(true);
    QVERIFY(total >= 3);
    for (int n = 0; n <= total; ++n) {
        ToolFixture f;
        // A send that finds the Wi-Fi line as it was (the second one, or one whose first look at the
        // line was cut) is confirmed by the board joining the network.
        f.boards.Add(Port, Preset::New).knobs.joinable = {{"MyHome", Password}};
        FillForm(f, true);
        FaultPlan plan{Fault(fault), n, backAfterMs};
        ArmFault(f, plan);
        f.window.ResetPumpGap();
        SendFormSettings(f.ctx);
        CheckCleanEnd(f);
        const QStringList log = f.window.Log();
        QVERIFY2(!log.isEmpty(), qPrintable(QString::number(n)));
        QString ending = log.last();
        if (ending == "INSTALL TIMER is now available.")
            ending = log.at(log.size() - 2);
        // After Done, the answer to "did it join?".
        if (ending.startsWith("The Pico stored the settings but has not joined") ||
            ending.startsWith("The Pico joined"))
            ending = log.at(log.lastIndexOf(ending) - 1);
        // A board cut off while it joined (unplugged, restarted on its own) may not be on the network:
        // said so, never "Done.".
        QVERIFY2(SendEndings.contains(ending) || ending.startsWith("WARNING: the Pico holds") ||
                     ending.startsWith(NotFinished) ||
                     ending.startsWith("The Pico stored the settings but could not join \"MyHome\""),
                 qPrintable(QString("after %1 commands: %2").arg(n).arg(ending)));
        // Success is only reported for settings that the board in that port really holds.
        if (ending.startsWith("Done.")) {
            QVERIFY(f.boards.Find(Port)->options.wifi.has_value());
            QCOMPARE(f.boards.Find(Port)->options.wifi->password, Password);
        }
        QCOMPARE(f.ctx.state.wifiConfigured, ending.startsWith("Done.") ? 1 : f.ctx.state.wifiConfigured);

        Recover(f);
        f.window.ResetPumpGap();
        SendFormSettings(f.ctx);
        CheckCleanEnd(f);
        // Stored and joined: "Done." (a board plugged in its place is in reach of the network too).
        QVERIFY2(std::any_of(f.window.Log().begin(), f.window.Log().end(),
                             [](const QString &line) { return line.startsWith("Done."); }),
                 qPrintable(f.window.Log().join('\n')));
        QCOMPARE(f.boards.Find(Port)->options.wifi->ssid, QString("MyHome"));
        QCOMPARE(f.ctx.state.wifiConfigured, 1);
    }
}

void FaultPortVanishesTest::boardSearch_data()
{
    AddFaultRows();
}

void FaultPortVanishesTest::boardSearch()
{
    QFETCH(int, fault);
    QFETCH(qint64, backAfterMs);
    const int total = CommandsOfCleanSearch();
    QVERIFY(total >= 3);
    for (int n = 0; n <= total; ++n) {
        ToolFixture f;
        f.boards.Add(Port, Preset::New);
        FaultPlan plan{Fault(fault), n, backAfterMs};
        ArmFault(f, plan);
        ListComPorts(f.ctx);
        f.window.ResetPumpGap();
        SearchPortsAndScan(f.ctx);
        CheckCleanEnd(f);
        QVERIFY(!f.window.Log().isEmpty());

        Recover(f);
        ListComPorts(f.ctx);
        f.window.ResetPumpGap();
        SearchPortsAndScan(f.ctx);
        CheckCleanEnd(f);
        const QStringList log = f.window.Log();
        QVERIFY2(
            log.contains("COM3: a new Pico (no files except the firmware's own bootcount). The install pack "
                         "can be used."),
            qPrintable(log.join('\n')));
        QCOMPARE(f.window.Text(ControlId::ComboComPort), Port);
    }
}

void FaultPortVanishesTest::install_data()
{
    AddFaultRows();
}

void FaultPortVanishesTest::install()
{
    QFETCH(int, fault);
    QFETCH(qint64, backAfterMs);
    int total = 0;
    {
        InstallRun clean;
        clean.Install();
        QVERIFY(clean.f.window.Log().contains(InstallDone));
        total = int(clean.f.boards.Find(Port)->Commands().size());
    }
    QVERIFY(total >= 20);
    for (int n = 0; n <= total; ++n) {
        const QString where = QString("after %1 of %2 commands").arg(n).arg(total);
        InstallRun run;
        FaultPlan plan{Fault(fault), n, backAfterMs};
        ArmFault(run.f, plan);
        run.Install();
        CheckCleanEnd(run.f);
        const QStringList log = run.f.window.Log();
        const int stops = int(log.filter("INSTALL STOPPED: ").size());
        // DONE is followed by the page check's line (the tests' page fetch reaches nothing).
        const bool pageChecked = log.last().startsWith("This computer could not reach http://");
        const QString ending = pageChecked ? log.value(log.size() - 2) : log.last();
        // One way to end: a single stop reason, the start-up fallback, the timer off the network, or DONE.
        QVERIFY2(stops == 1 ? InstallStopped.contains(ending)
                            : stops == 0 && (ending == InstallDone || ending == InstallFallback ||
                                             ending == InstallOffNetwork),
                 qPrintable(where + ": " + log.join('\n').right(400)));
        QCOMPARE(pageChecked, ending == InstallDone);
        // DONE only for a board that really runs the timer now.
        if (ending == InstallDone)
            QVERIFY2(run.f.boards.Find(Port)->TimerRunning(), qPrintable(where));

        Recover(run.f);
        if (!run.f.boards.Find(Port)->options.wifi.has_value())
            continue; // a board put in its place without Wi-Fi: the install rightly refuses it
        run.Install();
        CheckCleanEnd(run.f);
        QVERIFY2(run.f.window.Log().contains(InstallDone),
                 qPrintable(where + ": " + run.f.window.Log().join('\n').right(400)));
        QVERIFY(run.f.boards.Find(Port)->files.count("timer.bas") == 1);
    }
}

QTEST_GUILESS_MAIN(FaultPortVanishesTest)
#include "tst_fault_port_vanishes.moc"
