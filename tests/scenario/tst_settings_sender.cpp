#include "foundation/console_name.h"
#include "foundation/tool_context.h"
#include "support/operation_fixture.h"
#include "support/password_runs.h"
#include "support/tool_fixture.h"
#include "wifi/settings_sender.h"
#include "window_logic/window_handlers.h"

#include <QtTest>

// The whole log on a mismatch, so a changed transcript is read at a glance.
#define COMPARE_LOG(actual, expected)                                                                        \
    QVERIFY2((actual) == (expected),                                                                         \
             qPrintable("log:\n" + (actual).join('\n') + "\n--- expected:\n" + (expected).join('\n')))

namespace {

const QString Password = " s3cret pw "; // spaces at its ends are part of it and are sent
const QString Masked = "********";
const QString NoPortLine = "Could not open COM3. There is no such device: is the Pico plugged in?";
const QString NoPromptLine =
    "No answer from COM3: no Pico prompt (>) came back. Nothing was changed. Check the COM "
    "number, the cable and that no program is running on the Pico (press Ctrl-C in a "
    "terminal), then try again.";
const QString WaitingLine = "Waiting for the Pico to restart ...";
const QString CheckingLine = "Checking with OPTION LIST ...";
const QString NotBackLine =
    "The Pico did not come back on COM3. Unplug it, plug it in again and check with OPTION LIST.";
const QString WarningLine = "WARNING: OPTION LIST did not show an OPTION WIFI line, so the setting was NOT "
                            "confirmed. Check it by hand in a terminal.";
const QString DoneDhcpLine =
    "Done. Look for the Wi-Fi line above. The Pico's address is shown in its start-up messages.";
// A board that joined shows its address, so there is nothing to look for.
const QString DoneLine = "Done.";
const QString CannotTellLine =
    "This firmware does not say whether the Pico joined \"Home\"; its start-up messages show it.";
const QString NotCheckedLine = "The Pico holds the new settings; whether it joined \"Home\" was not checked.";
const QString InstallLine = "INSTALL TIMER is now available.";
const QString TcpCommand = "OPTION TCP SERVER PORT 80, 20000";
const QString JoinQuery = "PRINT MM.INFO(TCPIP STATUS)";
const QString JoinedLine = "The Pico joined \"Home\" and has the address 192.168.1.50.";
const QString NotJoinedLine = "The Pico stored the settings but could not join \"Home\": the network refused "
                              "the password. Check the password and send again.";
const QString NotFoundLine =
    "The Pico stored the settings but could not join \"Home\": no network of that "
    "name answered. Check the SSID, that the network is in range and that the network "
    "is 2.4 GHz (the Pico W has no 5 GHz radio).";
const QString NoAddressLine =
    "The Pico joined \"Home\" but got no address from it: the network's DHCP server "
    "did not answer. Check the router, or give the Pico a static address.";
const QString ConnectedLine = "  Connected 192.168.1.50";
const QString FailedLine = "  failed to connect.";
const QString StoredLine = "OPTION WIFI Home, ***********, PICO28CDC10A1B2C"; // one star per character
const QString Unconfirmed =
    "WARNING: OPTION LIST shows the same Wi-Fi line as before the send and the Pico did not show that it "
    "joined \"Home\", so the board's settings could not be confirmed (a new password of the same length "
    "looks the same there). Check them by hand in a terminal.";

// The board at COM3 as every send meets it: a firmware that names itself as 5.08.00, and the networks
// it can join with the password the form sends.
void SetUpBoard(SimulatedBoard &board)
{
    board.knobs.banner = "PicoMiteWeb MMBasic Version 5.08.00";
    board.knobs.boardId = "28CDC10A1B2C";
    board.knobs.joinable = {{"Home", Password}, {"My Home Net", Password}};
}

// The send on its own, on the simulated board at COM3, its log stamped with the clock.
struct SendBench : OperationFixture {
    SendBench()
    {
        SetUpBoard(board);
        reporter.onPump = [this] { Watch(); };
    }
    // SSID and password, as the window's form with nothing else filled in gives them.
    static SettingsForm HomeForm()
    {
        SettingsForm form;
        form.comPort = "COM3";
        form.ssid = "Home";
        form.password = Password;
        return form;
    }
    // Every field and a country; the address as typed, with leading zeros.
    static SettingsForm FullForm()
    {
        SettingsForm form = HomeForm();
        form.ssid = "My Home Net";
        form.serverName = "kitchen";
        form.ipAddress = "192.168.001.020";
        form.mask = "255.255.255.0";
        form.gateway = "192.168.1.1";
        form.countryCode = "GB";
        return form;
    }
    SendResult Send(const SettingsForm &form, bool tcpPorts = true)
    {
        const SendResult result = SendSettings(console, SendRequest{form, tcpPorts});
        Stamp();
        return result;
    }
    void Watch()
    {
        Stamp();
        if (!console.log.HeldSecret().isEmpty())
            sawSecretWhileRunning = console.log.HeldSecret() == "\"" + Password + "\"";
        if (onPump)
            onPump();
    }
    const QStringList &Log() const { return reporter.log; }

    SimulatedBoard &board = boards.Add("COM3");
    std::function<void()> onPump; // a test's own action at each pump, after the stamp
    bool sawSecretWhileRunning = false;
};

// The SEND TO PICO button on a simulated board at COM3: what the window makes of the send.
struct Bench : ToolFixture {
    Bench()
    {
        window.OnPump([this] {
            if (!ctx.console.log.HeldSecret().isEmpty())
                sawSecretWhileRunning =
                    ctx.console.log.HeldSecret() == "\"" + window.Text(ControlId::FieldPassword) + "\"";
        });
        SetUpBoard(board);
    }
    void FillForm(bool full)
    {
        window.SetText(ControlId::ComboComPort, "com3");
        window.SetText(ControlId::ComboSsid, full ? "  My Home Net " : "Home");
        window.SetText(ControlId::FieldPassword, Password);
        if (!full)
            return; // the mask field keeps the 255.255.255.0 the window opens with: not sent without an
                    // address
        window.SetText(ControlId::FieldServerName, "kitchen");
        window.SetText(ControlId::FieldIpAddress, "192.168.001.020");
        window.SetText(ControlId::FieldMask, "255.255.255.0");
        window.SetText(ControlId::FieldGateway, "192.168.1.1 ");
        window.SelectItem(ControlId::ComboCountry, 19); // "GB - United Kingdom"
    }

    SimulatedBoard &board = boards.Add("COM3");
    bool sawSecretWhileRunning = false;
};

QString WifiCommand(const QString &password, bool full)
{
    if (!full)
        return "OPTION WIFI \"Home\", \"" + password + "\"";
    return "OPTION WIFI \"My Home Net\", \"" + password +
           "\", \"kitchen\", \"192.168.1.20\", \"255.255.255.0\", \"192.168.1.1\", \"GB\"";
}

// What the log shows for the confirmation of a board that stored settings with these items.
QStringList OptionListLines(const QString &wifiLine, bool tcpPorts)
{
    QStringList lines{CheckingLine, "PicoMiteWeb MMBasic Version 5.08.00", "OPTION COLOURCODE ON",
                      "OPTION CPUSPEED (KHz) 200000"};
    if (!wifiLine.isEmpty())
        lines << wifiLine;
    if (tcpPorts)
        lines << "OPTION TCP SERVER PORT 80, 20000";
    lines << "";
    return lines;
}

void CheckPasswordNeverLogged(const QStringList &log, const BoardConsole &console, SimulatedBoard &board)
{
    for (const QString &line : log)
        QVERIFY2(!line.contains("s3cret"), qPrintable("the password reached the log: " + line));
    QVERIFY(console.log.HeldSecret().isEmpty());
    QVERIFY2(!board.IsHeld(), "the port must be closed when the send ends");
}

void CheckPasswordNeverLogged(const SendBench &b)
{
    CheckPasswordNeverLogged(b.Log(), b.console, b.board);
}

void CheckPasswordNeverLogged(const Bench &b)
{
    CheckPasswordNeverLogged(b.window.Log(), b.ctx.console, b.board);
}

enum Fault {
    NoBoard,
    NoPrompt,
    SilentAfterCommand,
    TcpPortGone,
    TcpNoPrompt,
    CommandRefused,
    WifiRefused,
    StaleWifi,
    EscapeSequences,
    NotJoined,
    JoinsLater,
    OutOfRange,
    NoDhcp,
    OlderFirmware,
    OlderFirmwareLinesLost,
    CloseDuringRestart,
};

// What the window knew of the board before SEND TO PICO, and what the board does with the send.
enum WindowCase {
    NewBoardJoins,
    BoardWithFilesJoins,
    WorkingSettingsNoBoard,
    WorkingSettingsNotJoined,
    BackRenamed,
    NotBack,
    ClosedDuringRestart,
};

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(WindowCase)
Q_DECLARE_METATYPE(Outcome)

class SettingsSenderTest : public QObject {
    Q_OBJECT

private slots:
    void sendsAndConfirms_data();
    void sendsAndConfirms();
    void failures_data();
    void failures();
    void confirmsOnlyTheSettingsSent_data();
    void confirmsOnlyTheSettingsSent();
    void unchangedLineNeedsTheBoardToJoin_data();
    void unchangedLineNeedsTheBoardToJoin();
    void staticAddressIsNoJoin_data();
    void staticAddressIsNoJoin();
    void followsBoardThatComesBackRenamed_data();
    void followsBoardThatComesBackRenamed();
    void neverTheWrongBoardAfterARestart_data();
    void neverTheWrongBoardAfterARestart();
    void windowShowsWhatTheSendCameTo_data();
    void windowShowsWhatTheSendCameTo();
    void anyBytesGoAsTheirExpression_data();
    void anyBytesGoAsTheirExpression();
    void brokenRuleSendsNothing_data();
    void brokenRuleSendsNothing();
    void passwordMaskedOnlyWhereTyped_data();
    void passwordMaskedOnlyWhereTyped();
    void runningProgramIsStoppedAndSaidSo();
    void programPromptTakesNothing_data();
    void programPromptTakesNothing();
    void installedTimerStartingAgainIsStopped();
};

void SettingsSenderTest::sendsAndConfirms_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("tcpPorts");
    QTest::newRow("SSID and password, TCP ports") << false << true;
    QTest::newRow("SSID and password, no TCP ports") << false << false;
    QTest::newRow("every field and a country, TCP ports") << true << true;
    QTest::newRow("every field and a country, no TCP ports") << true << false;
}

void SettingsSenderTest::sendsAndConfirms()
{
    QFETCH(bool, full);
    QFETCH(bool, tcpPorts);
    SendBench b;
    // The full command crosses the 78th column, where the board's echo puts its " \b"; what the log
    // makes of that is the console link's own test.
    b.board.knobs.screenWidth = 0;
    b.reporter.log = QStringList{"an earlier line"};

    const SendResult result = b.Send(full ? SendBench::FullForm() : SendBench::HomeForm(), tcpPorts);

    const QString maskedCommand = WifiCommand(Masked, full);
    // The board joins before its prompt; its start-up banner came before the port was open again.
    const QString connected = full ? "  Connected 192.168.1.20" : "  Connected 192.168.1.50";
    // Each command once: the board's echo of it is not shown under it.
    QStringList log{"Sending to COM3 ...", "> " + maskedCommand, WaitingLine, connected};
    if (tcpPorts)
        log << "> " + TcpCommand << WaitingLine << connected;
    log << OptionListLines(
        full ? "OPTION WIFI My Home Net, ***********, kitchen, 192.168.1.20, 255.255.255.0, "
               "192.168.1.1, GB"
             : StoredLine,
        tcpPorts);
    // Leading zeros are gone from what is sent and shown: a browser reads 020 as octal.
    log << DoneLine
        << (full ? "The Pico joined \"My Home Net\" and has the address 192.168.1.20." : JoinedLine);
    COMPARE_LOG(b.Log(), log);
    QCOMPARE(result.outcome, Outcome::Done);
    QVERIFY(result.stored);
    QCOMPARE(result.port, QString("COM3"));

    // The line before the send is read first, to tell a stored change from the old line; the password
    // goes to the board exactly as typed.
    QStringList commands{"OPTION LIST", WifiCommand(Password, full)};
    if (tcpPorts)
        commands << TcpCommand;
    commands << "OPTION LIST" << JoinQuery;
    QCOMPARE(b.board.Commands(), commands);
    QCOMPARE(b.board.RestartCount(), tcpPorts ? 2 : 1);

    // Open and settle 500 ms, then the prompt and the line before, each taken 50 ms after its prompt.
    QCOMPARE(b.TimeOf("> " + maskedCommand), qint64(600));
    // The reply ends when the port goes away, 100 ms after the echo, not after 3000 ms of listening.
    QCOMPARE(b.TimeOf(WaitingLine), qint64(770));
    // Each restart ends once the board is back at its prompt (its port away 3 s, the join 1.5 s),
    // not after a fixed wait: well within the old 9 s wait plus the reopen.
    const qint64 restart = b.TimeOf(tcpPorts ? "> " + TcpCommand : CheckingLine) - b.TimeOf(WaitingLine);
    QVERIFY2(restart >= 4000 && restart <= 7000, qPrintable(QString::number(restart)));
    if (tcpPorts)
        QCOMPARE(b.TimeOf(CheckingLine) - b.TimeOf(WaitingLine, 2), restart);
    QVERIFY2(b.clock.Now() <= (tcpPorts ? 20000 : 13000), qPrintable(QString::number(b.clock.Now())));

    QVERIFY(b.sawSecretWhileRunning);
    CheckPasswordNeverLogged(b);
}

void SettingsSenderTest::failures_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<qint64>("endsBy"); // no later: nothing waits a fixed time the board did not need
    QTest::addColumn<bool>("stored");   // the board was seen to hold the settings sent

    const QString masked = WifiCommand(Masked, false);
    const QString command = WifiCommand(Password, false);
    const QStringList sent{"Sending to COM3 ...", "> " + masked, WaitingLine};
    const QStringList joined = sent + QStringList{ConnectedLine};
    const QStringList refused = sent + QStringList{FailedLine};
    const QStringList confirmed = OptionListLines(StoredLine, false);
    const QStringList asked{"OPTION LIST", command, "OPTION LIST", JoinQuery};
    const QStringList wifiSent{"OPTION LIST", command};
    // The command at 2120, the port gone 100 ms after the echo, 3 s away, the join 1.5 s.
    const qint64 joinedBy = 12000;

    QTest::newRow("no port: nothing sent, open tried for 15 s")
        << NoBoard << QStringList{"Sending to COM3 ...", NoPortLine} << QStringList{} << qint64(15500)
        << false;
    // Two prompt tries, then the break-in: three Ctrl-C of 400 ms each and two tries again.
    QTest::newRow("no prompt, not even after Ctrl-C: nothing sent")
        << NoPrompt << QStringList{"Sending to COM3 ...", NoPromptLine} << QStringList{}
        << qint64(500 + 3000 + 1200 + 3000) << false;
    QTest::newRow("no reply to the command is still counted as sent")
        << SilentAfterCommand
        << QStringList{"Sending to COM3 ...", "> " + masked,
                       "  (no reply seen - the Pico may already be restarting)", WaitingLine, ConnectedLine} +
               confirmed + QStringList{DoneLine, JoinedLine}
        << asked << qint64(joinedBy) << true;
    QTest::newRow("the port not back after the restart: said so, nothing more sent")
        << TcpPortGone << sent + QStringList{NotBackLine} << wifiSent << qint64(2620 + 31000) << false;
    // OPTION WIFI has changed the board by then: "Nothing was changed" would be wrong.
    QTest::newRow("back without a prompt after the restart: the longest join waited for, then said so")
        << TcpNoPrompt
        << joined + QStringList{"No answer from COM3: no Pico prompt (>) came back after its restart. Check "
                                "the settings it holds with OPTION LIST in a terminal."}
        << wifiSent << qint64(2620 + 3500 + 41000 + 4200) << false; // then Ctrl-C: no program either
    QTest::newRow("an error reply to OPTION WIFI ends at its prompt, not after 3 s")
        << CommandRefused
        << QStringList{"Sending to COM3 ...", "> " + masked, "Error : Unknown command",
                       "The Pico refused the command (Error : Unknown command), so nothing was confirmed. "
                       "Check the settings and try again."}
        << wifiSent << qint64(2620) << false;
    QTest::newRow("a board that refuses OPTION WIFI: not stored")
        << WifiRefused
        << QStringList{"Sending to COM3 ...", "> " + masked, "Error : Invalid argument",
                       "The Pico refused the command (Error : Invalid argument), so nothing was confirmed. "
                       "Check the settings and try again."}
        << wifiSent << qint64(2620) << false;
    QTest::newRow("the old OPTION WIFI line is no confirmation of the new settings")
        << StaleWifi
        << refused + OptionListLines("OPTION WIFI HomeNet, ***********, PICO28CDC10A1B2C", false) +
               QStringList{
                   "WARNING: the Pico holds \"OPTION WIFI HomeNet, ***********, PICO28CDC10A1B2C\", not "
                   "the settings just sent, so the setting was NOT confirmed. Check it by hand in a "
                   "terminal."}
        << QStringList{"OPTION LIST", command, "OPTION LIST"} << qint64(joinedBy + 31000) << false;
    QTest::newRow("ANSI and window-title sequences before every prompt never reach the log")
        << EscapeSequences << joined + confirmed + QStringList{DoneLine, JoinedLine} << asked
        << qint64(joinedBy) << true;
    // The firmware joins before its prompt: by then the link status is final, asked once.
    QTest::newRow("a wrong password: stored, refused, said without a 20 s wait, no Done")
        << NotJoined << refused + confirmed + QStringList{NotJoinedLine} << asked << qint64(joinedBy + 3000)
        << true;
    QTest::newRow("the join blocks the prompt for 12 s: waited for, then joined")
        << JoinsLater << joined + confirmed + QStringList{DoneLine, JoinedLine} << asked
        << qint64(joinedBy + 11000) << true;
    // The link status stays "joining" for 2 s after the time-out: asked again each second until it is
    // not.
    QTest::newRow("a network out of range: the 30 s join waited for, then not found")
        << OutOfRange << refused + confirmed + QStringList{NotFoundLine}
        << asked + QStringList{JoinQuery, JoinQuery} << qint64(joinedBy + 31000) << true;
    QTest::newRow("no DHCP server: joined without an address, said so")
        << NoDhcp << refused + confirmed + QStringList{NoAddressLine} << asked << qint64(joinedBy + 31000)
        << true;
    QTest::newRow("older firmware without the link status: its Connected line tells")
        << OlderFirmware << joined + confirmed + QStringList{DoneLine, JoinedLine} << asked
        << qint64(joinedBy) << true;
    QTest::newRow("older firmware, its start-up lines printed before the port was back: said so")
        << OlderFirmwareLinesLost << sent + confirmed + QStringList{DoneDhcpLine, CannotTellLine} << asked
        << qint64(joinedBy) << true;
    // The command has reached the board: the restart wait runs until the board is back (a stop
    // asked for is obeyed at the next step), then the stop says what the board may hold now.
    QTest::newRow("a stop asked for after OPTION WIFI reached the board")
        << CloseDuringRestart
        << sent + QStringList{"Stopping ...", ConnectedLine,
                              "Stopped after OPTION WIFI reached the Pico: it may already hold the new Wi-Fi "
                              "settings. Press Detect to see what it holds."}
        << wifiSent << qint64(joinedBy) << false;
}

void SettingsSenderTest::failures()
{
    QFETCH(Fault, fault);
    QFETCH(QStringList, log);
    QFETCH(QStringList, commands);
    QFETCH(qint64, endsBy);
    QFETCH(bool, stored);
    SendBench b;
    switch (fault) {
    case NoBoard:
        b.boards.Remove("COM3");
        break;
    case NoPrompt:
        b.board.knobs.noPrompt = true;
        break;
    case SilentAfterCommand:
        b.onPump = [&b] {
            if (b.LastLineStartsWith("> OPTION WIFI"))
                b.board.knobs.silent = true;
            if (b.LastLineStartsWith(WaitingLine))
                b.board.knobs.silent = false;
        };
        break;
    case TcpPortGone:
        b.board.knobs.staysAwayAfterRestart = true;
        break;
    case TcpNoPrompt:
        b.onPump = [&b] {
            if (b.LastLineStartsWith(WaitingLine))
                b.board.knobs.noPrompt = true;
        };
        break;
    case CommandRefused:
        b.board.knobs.customReply = [](const QString &line) -> std::optional<QByteArray> {
            if (line.startsWith("OPTION WIFI"))
                return QByteArray("Error : Unknown command\r\n");
            return std::nullopt;
        };
        break;
    case WifiRefused:
        b.board.knobs.refusesOptionWifi = true;
        break;
    case StaleWifi:
        b.board.options.wifi = SimulatedBoard::WifiSettings{"HomeNet", "garden-2024", "", "", "", "", "", 2};
        b.board.knobs.keepsOldWifi = true;
        break;
    case EscapeSequences:
        b.board.knobs.ansiBeforeEveryPrompt = true;
        break;
    case NotJoined:
        b.board.knobs.joinable = {{"Home", "another password"}};
        break;
    case JoinsLater:
        b.board.knobs.joinConnectsMs = 12000;
        break;
    case OutOfRange:
        b.board.knobs.joinable.clear();
        break;
    case NoDhcp:
        b.board.knobs.dhcpAnswers = false;
        break;
    case OlderFirmware:
        b.board.knobs.noIpAddressInfo = true;
        break;
    case OlderFirmwareLinesLost:
        b.board.knobs.noIpAddressInfo = true;
        b.board.knobs.joinConnectsMs = 0;
        break;
    case CloseDuringRestart:
        b.onPump = [&b] {
            if (b.LastLineStartsWith("Waiting for the Pico to restart"))
                b.reporter.stopOnPump = StopKind::AtNextStep;
        };
        break;
    }

    // Only the rows about the TCP command send it.
    const SendResult result = b.Send(SendBench::HomeForm(), fault == TcpPortGone || fault == TcpNoPrompt);

    COMPARE_LOG(b.Log(), log);
    for (const QString &line : b.Log())
        QVERIFY2(!line.contains(QChar(0x1B)), qPrintable("an escape sequence reached the log: " + line));
    // The CLI's exit status: only settings stored on a board that joined, or whose firmware cannot
    // tell, are Done; stored but not joined is a failure.
    const Outcome expected = log.contains(JoinedLine) || log.contains(CannotTellLine) ? Outcome::Done
                             : log.contains("Stopping ...")                           ? Outcome::Stopped
                                                                                      : Outcome::Failed;
    QCOMPARE(result.outcome, expected);
    QCOMPARE(result.stored, stored);
    QCOMPARE(result.port, QString("COM3"));
    QCOMPARE(b.board.Commands(), commands);
    QVERIFY2(b.clock.Now() <= endsBy, qPrintable(QString::number(b.clock.Now())));
    CheckPasswordNeverLogged(b);
}

// The form sent is every field and GB (or SSID and password alone); the board keeps the settings it
// held before (or holds nothing before, for the rows that must be confirmed). Each row gets one item
// of the OPTION LIST line wrong.
void SettingsSenderTest::confirmsOnlyTheSettingsSent_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("country");
    QTest::addColumn<QStringList>("stored"); // ssid, password, name, ip, mask, gateway, country; empty: none
    QTest::addColumn<QString>("boardId");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("done");

    const QString pw = Password;
    const QStringList sent{"My Home Net", pw,  "kitchen", "192.168.1.20", "255.255.255.0",
                           "192.168.1.1", "GB"};
    const QString id = "28CDC10A1B2C";
    auto with = [&sent](int item, const QString &value) {
        QStringList stored = sent;
        stored[item] = value;
        return stored;
    };
    QTest::newRow("an old SSID") << true << true << with(0, "Old Net") << id
                                 << "OPTION WIFI Old Net, ***********, kitchen, 192.168.1.20, 255.255.255.0, "
                                    "192.168.1.1, GB"
                                 << false;
    QTest::newRow("an old SSID that the one sent continues after a comma")
        << true << true << with(0, "My Home Net, 2") << id
        << "OPTION WIFI My Home Net, 2, ***********, kitchen, 192.168.1.20, 255.255.255.0, 192.168.1.1, GB"
        << false;
    QTest::newRow("an old password of another length")
        << true << true << with(1, "ten chars!") << id
        << "OPTION WIFI My Home Net, **********, kitchen, 192.168.1.20, 255.255.255.0, 192.168.1.1, GB"
        << false;
    QTest::newRow("an old server name")
        << true << true << with(2, "garage") << id
        << "OPTION WIFI My Home Net, ***********, garage, 192.168.1.20, 255.255.255.0, 192.168.1.1, GB"
        << false;
    QTest::newRow("an old IP address")
        << true << true << with(3, "192.168.1.21") << id
        << "OPTION WIFI My Home Net, ***********, kitchen, 192.168.1.21, 255.255.255.0, 192.168.1.1, GB"
        << false;
    QTest::newRow("an old mask")
        << true << true << with(4, "255.255.0.0") << id
        << "OPTION WIFI My Home Net, ***********, kitchen, 192.168.1.20, 255.255.0.0, "
           "192.168.1.1, GB"
        << false;
    QTest::newRow("an old gateway")
        << true << true << with(5, "192.168.1.254") << id
        << "OPTION WIFI My Home Net, ***********, kitchen, 192.168.1.20, 255.255.255.0, 192.168.1.254, GB"
        << false;
    QTest::newRow("an old country")
        << true << true << with(6, "DE") << id
        << "OPTION WIFI My Home Net, ***********, kitchen, 192.168.1.20, 255.255.255.0, 192.168.1.1, DE"
        << false;
    // The firmware keeps the country it holds when a command sends none.
    QTest::newRow("a country kept from before when none was sent: confirmed")
        << true << false << sent << id
        << "OPTION WIFI My Home Net, ***********, kitchen, 192.168.1.20, 255.255.255.0, 192.168.1.1, GB"
        << true;
    QTest::newRow("a static address shown when none was sent")
        << false << false << QStringList{"Home", pw, "", "192.168.1.20", "255.255.255.0", "192.168.1.1", ""}
        << id << "OPTION WIFI Home, ***********, PICO28CDC10A1B2C, 192.168.1.20, 255.255.255.0, 192.168.1.1"
        << false;
    QTest::newRow("a name of its own shown when none was sent")
        << false << false << QStringList{"Home", pw, "kitchen", "", "", "", ""} << id
        << "OPTION WIFI Home, ***********, kitchen" << false;
    QTest::newRow("every item as sent: confirmed")
        << true << true << QStringList{} << id
        << "OPTION WIFI My Home Net, ***********, kitchen, 192.168.1.20, 255.255.255.0, 192.168.1.1, GB"
        << true;
    QTest::newRow("the firmware's own name of PICO and 11 hex digits when none was sent: confirmed")
        << false << false << QStringList{} << "E6614104032"
        << "OPTION WIFI Home, ***********, PICOE6614104032" << true;
}

void SettingsSenderTest::confirmsOnlyTheSettingsSent()
{
    QFETCH(bool, full);
    QFETCH(bool, country);
    QFETCH(QStringList, stored);
    QFETCH(QString, boardId);
    QFETCH(QString, line);
    QFETCH(bool, done);
    SendBench b;
    b.board.knobs.boardId = boardId;
    if (!stored.isEmpty()) {
        const int items = !stored.at(6).isEmpty()   ? 7
                          : !stored.at(3).isEmpty() ? 6
                          : !stored.at(2).isEmpty() ? 3
                                                    : 2;
        b.board.options.wifi =
            SimulatedBoard::WifiSettings{stored.at(0), stored.at(1), stored.at(2), stored.at(3),
                                         stored.at(4), stored.at(5), stored.at(6), items};
        b.board.knobs.keepsOldWifi = true;
    }
    SettingsForm form = full ? SendBench::FullForm() : SendBench::HomeForm();
    if (!country)
        form.countryCode.clear();

    const SendResult result = b.Send(form, false);

    const QStringList log = b.Log();
    QVERIFY2(log.contains(line), qPrintable(log.join('\n')));
    QCOMPARE(result.outcome, done ? Outcome::Done : Outcome::Failed);
    QCOMPARE(result.stored, done);
    if (!done)
        QCOMPARE(log.last(),
                 "WARNING: the Pico holds \"" + line +
                     "\", not the settings just sent, so the setting was NOT confirmed. Check it by "
                     "hand in a terminal.");
    CheckPasswordNeverLogged(b);
}

// OPTION LIST shows stars for the password, so a resend that changes only the password (to one of the
// same length) leaves the line as it was, whether or not the board stored it.
void SettingsSenderTest::unchangedLineNeedsTheBoardToJoin_data()
{
    QTest::addColumn<bool>("keepsOldWifi");
    QTest::addColumn<bool>("noIpAddressInfo");
    QTest::addColumn<bool>("listBeforeUnreadable");
    QTest::addColumn<QStringList>("ending");
    QTest::addColumn<int>("joinQueries");

    QTest::newRow("same-SSID resend to a board that keeps its old line and old password")
        << true << false << false << QStringList{StoredLine, "", Unconfirmed} << 1;
    QTest::newRow("same-SSID resend stored: the board joins with the new password")
        << false << false << false << QStringList{StoredLine, "", DoneLine, JoinedLine} << 1;
    QTest::newRow("older firmware that cannot tell whether it joined")
        << true << true << false << QStringList{StoredLine, "", Unconfirmed} << 1;
    QTest::newRow("an unreadable list before the send cannot show a change")
        << true << false << true << QStringList{StoredLine, "", Unconfirmed} << 1;
}

void SettingsSenderTest::unchangedLineNeedsTheBoardToJoin()
{
    QFETCH(bool, keepsOldWifi);
    QFETCH(bool, noIpAddressInfo);
    QFETCH(bool, listBeforeUnreadable);
    QFETCH(QStringList, ending);
    QFETCH(int, joinQueries);
    SendBench b;
    // The old password has as many characters as the new one.
    b.board.options.wifi = SimulatedBoard::WifiSettings{"Home", "old-secret!", "", "", "", "", "", 2};
    b.board.knobs.keepsOldWifi = keepsOldWifi;
    b.board.knobs.noIpAddressInfo = noIpAddressInfo;
    if (listBeforeUnreadable) {
        b.board.options.wifi.reset(); // the line changes, but the tool cannot know it did
        b.board.knobs.keepsOldWifi = false;
        b.board.knobs.joinable = {{"Home", "another password"}};
        b.board.knobs.customReply = [&b](const QString &line) -> std::optional<QByteArray> {
            if (line == "OPTION LIST" && b.board.Commands().size() == 1)
                return QByteArray("\x7f\x7f\r\n");
            return std::nullopt;
        };
    }

    const SendResult result = b.Send(SendBench::HomeForm(), false);

    const QStringList log = b.Log();
    QCOMPARE(log.mid(log.size() - ending.size()), ending);
    QCOMPARE(result.outcome, ending.contains(DoneLine) ? Outcome::Done : Outcome::Failed);
    QCOMPARE(result.stored, ending.contains(DoneLine));
    QCOMPARE(b.board.Commands().count(JoinQuery), joinQueries);
    CheckPasswordNeverLogged(b);
}

// Only an address of a host of its own shows that the board joined.
void SettingsSenderTest::staticAddressIsNoJoin_data()
{
    QTest::addColumn<QString>("networkPassword");
    QTest::addColumn<QString>("ending");
    QTest::newRow("the right password: joined, at the static address")
        << Password << "The Pico joined \"My Home Net\" and has the address 192.168.1.20.";
    // The firmware puts the static address on its interface before it tries to join, so the
    // address alone shows whether or not the network let it in.
    QTest::newRow("a password the network refuses: not joined, though the address shows")
        << "another password"
        << "The Pico stored the settings but could not join \"My Home Net\": the network refused the "
           "password. Check the password and send again.";
}

void SettingsSenderTest::staticAddressIsNoJoin()
{
    QFETCH(QString, networkPassword);
    QFETCH(QString, ending);
    SendBench b;
    b.board.knobs.joinable = {{"My Home Net", networkPassword}};

    const SendResult result = b.Send(SendBench::FullForm(), false);

    const QStringList log = b.Log();
    const bool joined = ending.startsWith("The Pico joined");
    QCOMPARE(log.last(), ending);
    QCOMPARE(result.outcome, joined ? Outcome::Done : Outcome::Failed);
    QVERIFY(result.stored);
    QCOMPARE(log.filter("has the address").size(), joined ? 1 : 0);
    QCOMPARE(b.board.IpAddressText(), QString("192.168.1.20")); // what the board shows either way
}

// Linux renumbers a board whose port was still held when it came back: /dev/ttyACM0 becomes
// /dev/ttyACM1. The same board is found by its USB serial number and the send goes on there.
void SettingsSenderTest::followsBoardThatComesBackRenamed_data()
{
    QTest::addColumn<QString>("serialNumber");
    QTest::addColumn<QString>("comesBackAs");
    QTest::addColumn<bool>("staysAway");
    QTest::addColumn<bool>("tcpPorts");
    QTest::addColumn<bool>("followed");
    QTest::newRow("back as COM4: confirmed there, not given up on COM3") << "E6614C311B2C3D4E"
                                                                         << "COM4" << false << false << true;
    QTest::newRow("back as COM4 after OPTION WIFI: the TCP command goes to COM4 too")
        << "E6614C311B2C3D4E"
        << "COM4" << false << true << true;
    QTest::newRow("back as COM4 with no serial number: not taken for the board")
        << ""
        << "COM4" << false << false << false;
    QTest::newRow("back under neither name: fails as before") << "E6614C311B2C3D4E"
                                                              << "" << true << false << false;
}

void SettingsSenderTest::followsBoardThatComesBackRenamed()
{
    QFETCH(QString, serialNumber);
    QFETCH(QString, comesBackAs);
    QFETCH(bool, staysAway);
    QFETCH(bool, tcpPorts);
    QFETCH(bool, followed);
    SendBench b;
    b.board.knobs.usbSerialNumber = serialNumber;
    b.board.knobs.comesBackAs = comesBackAs;
    b.board.knobs.staysAwayAfterRestart = staysAway;
    // Another board with another serial number must not be taken for this one.
    b.boards.Add("COM7").knobs.usbSerialNumber = "0000000000000007";

    const SendResult result = b.Send(SendBench::HomeForm(), tcpPorts);

    const QStringList log = b.Log();
    if (!followed) {
        QCOMPARE(result.outcome, Outcome::Failed);
        QVERIFY(!result.stored);
        QCOMPARE(result.port, QString("COM3"));
        QVERIFY(!log.contains("The Pico came back as COM4."));
        QVERIFY(log.contains("The Pico did not come back on COM3. Unplug it, plug it in again and check with "
                             "OPTION LIST."));
        QVERIFY(!b.boards.OpenAttempts().contains("COM7"));
        return;
    }
    QCOMPARE(result.outcome, Outcome::Done);
    QCOMPARE(result.port, QString("COM4"));
    // Logged once, when the board is found under its new name; everything after goes there.
    QCOMPARE(log.count("The Pico came back as COM4."), 1);
    const qsizetype moved = log.indexOf("The Pico came back as COM4.");
    QVERIFY(moved > log.indexOf(WaitingLine));
    if (tcpPorts)
        QVERIFY(moved < log.indexOf("> " + TcpCommand)); // found when the second command opens
    QVERIFY(log.contains(StoredLine));
    QVERIFY(log.contains(JoinedLine));
    QVERIFY(result.stored);
    QStringList commands{"OPTION LIST", WifiCommand(Password, false)};
    if (tcpPorts)
        commands << TcpCommand;
    commands << "OPTION LIST" << JoinQuery;
    QCOMPARE(b.board.Commands(), commands); // nothing lost, nothing sent twice
    // COM3 is not asked for again once the board is known to be at COM4.
    const QStringList attempts = b.boards.OpenAttempts();
    QCOMPARE(attempts.lastIndexOf("COM3") < attempts.indexOf("COM4"), true);
    QVERIFY(!attempts.contains("COM7"));
    CheckPasswordNeverLogged(b);
}

// A board plugged in while ours restarts gets our old name. Only a port with our board's USB serial
// number is used after the restart; when two ports carry it, neither is.
void SettingsSenderTest::neverTheWrongBoardAfterARestart_data()
{
    QTest::addColumn<QString>("ourBoardBackAs");    // empty: ours stays away
    QTest::addColumn<QString>("otherSerialNumber"); // the board that takes COM3
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("sharedLine");
    QTest::newRow("another board under the old name, ours back as COM4: confirmed on COM4")
        << "COM4"
        << "0000000000000007" << true << QString();
    QTest::newRow("another board under the old name, ours away: not confirmed against the other")
        << ""
        << "0000000000000007" << false << QString();
    QTest::newRow("two boards with one serial number: neither followed")
        << "COM4"
        << "E6614C311B2C3D4E" << false
        << "COM3 and COM4 carry the same USB serial number as this Pico (E6614C311B2C3D4E), so it is not "
           "known which one it is: neither is used. Unplug the other board.";
}

void SettingsSenderTest::neverTheWrongBoardAfterARestart()
{
    QFETCH(QString, ourBoardBackAs);
    QFETCH(QString, otherSerialNumber);
    QFETCH(bool, done);
    QFETCH(QString, sharedLine);
    SendBench b;
    b.board.knobs.usbSerialNumber = "E6614C311B2C3D4E";
    b.board.knobs.comesBackAs = ourBoardBackAs;
    b.board.knobs.staysAwayAfterRestart = ourBoardBackAs.isEmpty();
    // Set up already, with another network, so its OPTION LIST holds a Wi-Fi line of its own.
    SimulatedBoard &other = b.boards.Add("COM9", SimulatedBoard::Preset::Configured);
    other.knobs.usbSerialNumber = otherSerialNumber;
    other.knobs.takesNameOf = "COM3";

    const SendResult result = b.Send(SendBench::HomeForm(), false);

    QCOMPARE(other.Written(), QByteArray()); // not a byte, not even a Ctrl-C
    QCOMPARE(other.RestartCount(), 0);
    const QStringList log = b.Log();
    // The Wi-Fi line before the send is read first, to be compared with the one after it.
    QCOMPARE(b.board.Commands().mid(0, 2), (QStringList{"OPTION LIST", WifiCommand(Password, false)}));
    QCOMPARE(result.outcome, done ? Outcome::Done : Outcome::Failed);
    QCOMPARE(result.stored, done);
    if (done) {
        QVERIFY(log.contains("The Pico came back as COM4."));
        QVERIFY(log.contains(JoinedLine));
    } else {
        QVERIFY(log.contains(NotBackLine));
        QVERIFY(!log.join('\n').contains("came back as"));
    }
    if (!sharedLine.isEmpty())
        QCOMPARE(log.count(sharedLine), 1);
    CheckPasswordNeverLogged(b);
}

// SEND TO PICO: the form read from the controls (spaces trimmed, the port name upper-cased, the
// country from its list, the suggested mask dropped, the TCP box), and what the window makes of the
// result: whether the Wi-Fi counts as set up, INSTALL TIMER's line and button, the port box.
void SettingsSenderTest::windowShowsWhatTheSendCameTo_data()
{
    QTest::addColumn<WindowCase>("setup");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("tcpPorts");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("ending"); // the log's last lines
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("installEnabled");
    QTest::addColumn<QString>("portBox");

    const QString command = WifiCommand(Password, false);
    const QStringList asked{"OPTION LIST", command, "OPTION LIST", JoinQuery};
    const QStringList wifiSent{"OPTION LIST", command};
    QTest::newRow("SSID and password, TCP ports ticked: INSTALL TIMER is now available")
        << NewBoardJoins << false << true
        << QStringList{"OPTION LIST", command, TcpCommand, "OPTION LIST", JoinQuery}
        << QStringList{DoneLine, JoinedLine, InstallLine} << Outcome::Done << true << true << "com3";
    QTest::newRow("every field typed with spaces and a country, TCP ports not ticked")
        << NewBoardJoins << true << false
        << QStringList{"OPTION LIST", WifiCommand(Password, true), "OPTION LIST", JoinQuery}
        << QStringList{DoneLine, "The Pico joined \"My Home Net\" and has the address 192.168.1.20.",
                       InstallLine}
        << Outcome::Done << true << true << "com3";
    QTest::newRow("a board with files gets no INSTALL TIMER line")
        << BoardWithFilesJoins << false << false << asked << QStringList{DoneLine, JoinedLine}
        << Outcome::Done << true << false << "com3";
    QTest::newRow("settings read earlier keep INSTALL TIMER available after a failure, unannounced")
        << WorkingSettingsNoBoard << false << false << QStringList{}
        << QStringList{"Sending to COM3 ...", NoPortLine} << Outcome::Failed << true << true << "com3";
    QTest::newRow("settings stored that did not join replace settings that worked")
        << WorkingSettingsNotJoined << false << false << asked << QStringList{NotJoinedLine}
        << Outcome::Failed << false << false << "com3";
    QTest::newRow("the board back as COM4: the port box shows it")
        << BackRenamed << false << false << asked << QStringList{DoneLine, JoinedLine, InstallLine}
        << Outcome::Done << true << true << "COM4";
    QTest::newRow("the board not back: the port box keeps what was typed")
        << NotBack << false << false << wifiSent << QStringList{NotBackLine} << Outcome::Failed << false
        << false << "com3";
    QTest::newRow("a close while the board restarts stops the send")
        << ClosedDuringRestart << false << false << wifiSent
        << QStringList{"Stopped after OPTION WIFI reached the Pico: it may already hold the new Wi-Fi "
                       "settings. Press Detect to see what it holds."}
        << Outcome::Stopped << false << false << "com3";
}

void SettingsSenderTest::windowShowsWhatTheSendCameTo()
{
    QFETCH(WindowCase, setup);
    QFETCH(bool, full);
    QFETCH(bool, tcpPorts);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, ending);
    QFETCH(Outcome, outcome);
    QFETCH(bool, configured);
    QFETCH(bool, installEnabled);
    QFETCH(QString, portBox);
    Bench b;
    b.board.knobs.screenWidth = 0;
    switch (setup) {
    case NewBoardJoins:
        break;
    case BoardWithFilesJoins:
        b.ctx.state.lastProbedPort = "COM3"; // identified there
        b.ctx.state.boardKind = BoardKind::HasFiles;
        break;
    case WorkingSettingsNoBoard:
        b.boards.Remove("COM3");
        b.ctx.state.lastProbedPort = "COM3"; // identified there, with settings
        b.ctx.state.boardKind = BoardKind::New;
        b.ctx.state.wifiConfigured = true;
        break;
    case WorkingSettingsNotJoined:
        b.board.knobs.joinable = {{"Home", "another password"}};
        b.ctx.state.lastProbedPort = "COM3";
        b.ctx.state.boardKind = BoardKind::New;
        b.ctx.state.wifiConfigured = true;
        break;
    case BackRenamed:
        b.board.knobs.usbSerialNumber = "E6614C311B2C3D4E";
        b.board.knobs.comesBackAs = "COM4";
        break;
    case NotBack:
        b.board.knobs.staysAwayAfterRestart = true;
        break;
    case ClosedDuringRestart:
        b.window.RequestCloseWhen([&b] {
            return !b.window.Log().isEmpty() &&
                   b.window.Log().last().startsWith("Waiting for the Pico to restart");
        });
        break;
    }
    b.FillForm(full);
    b.window.SetChecked(ControlId::CheckTcpPorts, tcpPorts);
    b.window.AppendLogLine("an earlier line");

    QCOMPARE(SendFormSettings(b.ctx), outcome);

    const QStringList log = b.window.Log();
    QCOMPARE(log.first(), QString("Sending to COM3 ..."));
    COMPARE_LOG(log.mid(log.size() - ending.size()), ending);
    QCOMPARE(log.count(InstallLine), ending.contains(InstallLine) ? 1 : 0);
    QCOMPARE(b.board.Commands(), commands);
    QCOMPARE(b.ctx.state.wifiConfigured, configured);
    QCOMPARE(b.window.IsEnabled(ControlId::ButtonInstall), installEnabled);
    QVERIFY(b.window.IsEnabled(ControlId::ButtonSend));
    QCOMPARE(b.window.Text(ControlId::ComboComPort), portBox);
    QCOMPARE(b.window.Text(ControlId::FieldPassword), Password);
    QVERIFY(b.sawSecretWhileRunning);
    CheckPasswordNeverLogged(b);
}

void SettingsSenderTest::anyBytesGoAsTheirExpression_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("typed");        // the line the board got
    QTest::addColumn<QString>("logged");       // the same line in the log
    QTest::addColumn<QString>("stored");       // the OPTION LIST line, one character a byte
    QTest::addColumn<QString>("ssidItem");     // the SSID's expression in the typed line
    QTest::addColumn<QString>("passwordItem"); // the password's
    const auto row = [](const char *name, const QString &ssid, const QString &password,
                        const QString &country, const QString &ssidItem, const QString &passwordItem,
                        const QString &rest, const QByteArray &storedSsid) {
        QTest::newRow(name) << ssid << password << country
                            << "OPTION WIFI " + ssidItem + ", " + passwordItem + rest
                            << "OPTION WIFI " + ssidItem + ", \"********\"" + rest
                            << "OPTION WIFI " + QString::fromLatin1(storedSsid) + ", " +
                                   QString(password.toUtf8().size(), '*') + ", PICO28CDC10A1B2C" +
                                   (country.isEmpty() ? QString() : ", " + country)
                            << ssidItem << passwordItem;
    };
    row("a plain name and password are typed as they were", "Home", "garden-2024", "", "\"Home\"",
        "\"garden-2024\"", "", "Home");
    row("accents as their UTF-8 bytes", QString::fromUtf8("Café-5"), QString::fromUtf8("crême-brûlée"), "",
        "\"Caf\"+CHR$(195)+CHR$(169)+\"-5\"",
        "\"cr\"+CHR$(195)+CHR$(170)+\"me-br\"+CHR$(195)+CHR$(187)+\"l\"+CHR$(195)+CHR$(169)+\"e\"", "",
        "Caf\xc3\xa9-5");
    row("CJK, three bytes a character", QString::fromUtf8("東京"), "tokyo-pass-1", "",
        "CHR$(230)+CHR$(157)+CHR$(177)+CHR$(228)+CHR$(186)+CHR$(172)", "\"tokyo-pass-1\"", "",
        "\xe6\x9d\xb1\xe4\xba\xac");
    row("double quotes as CHR$(34)", "Say \"hi\"", "pa\"ss\"word", "", "\"Say \"+CHR$(34)+\"hi\"+CHR$(34)",
        "\"pa\"+CHR$(34)+\"ss\"+CHR$(34)+\"word\"", "", "Say \"hi\"");
    row("commas stay inside the quotes", "a,b", "x,y,z,w1", "", "\"a,b\"", "\"x,y,z,w1\"", "", "a,b");
    row("spaces at both ends are part of the name and the password", " Net ", " s3cr3t pw ", "", "\" Net \"",
        "\" s3cr3t pw \"", "", " Net ");
    row("DEL (0x7F), which the console would take as a rub-out", "Del\x7fNet", "rub\x7fout-1", "",
        "\"Del\"+CHR$(127)+\"Net\"", "\"rub\"+CHR$(127)+\"out-1\"", "", "Del\x7fNet");
    row("32 bytes of UTF-8", QString::fromUtf8("Café-") + QString(26, 'x'), "garden-2024", "",
        "\"Caf\"+CHR$(195)+CHR$(169)+\"-" + QString(26, 'x') + "\"", "\"garden-2024\"", "",
        "Caf\xc3\xa9-" + QByteArray(26, 'x'));
    row("a country without a server name: the name's place left empty keeps the board's own", "Home",
        "garden-2024", "GB", "\"Home\"", "\"garden-2024\"", ", , \"GB\"", "Home");
}

// Each item goes as the expression of its UTF-8 bytes; the log shows the password's whole expression
// as "********" and nothing of it anywhere, and the board's OPTION LIST confirms the bytes it stored.
void SettingsSenderTest::anyBytesGoAsTheirExpression()
{
    QFETCH(QString, ssid);
    QFETCH(QString, password);
    QFETCH(QString, country);
    QFETCH(QString, typed);
    QFETCH(QString, logged);
    QFETCH(QString, stored);
    QFETCH(QString, ssidItem);
    QFETCH(QString, passwordItem);
    SendBench b;
    b.board.knobs.joinable = {{ssid, password}};
    SettingsForm form = SendBench::HomeForm();
    form.ssid = ssid;
    form.password = password;
    form.countryCode = country;

    const SendResult result = b.Send(form, false);

    QCOMPARE(b.board.Commands().value(1), typed);
    const QStringList log = b.Log();
    QVERIFY2(log.contains("> " + logged), qPrintable(log.join('\n')));
    // The listing's line shows the stored bytes as the name they spell.
    QVERIFY2(log.contains(NameFromConsole(stored)), qPrintable(log.join('\n')));
    QVERIFY2(log.contains("The Pico joined \"" + ssid + "\" and has the address 192.168.1.50."),
             qPrintable(log.join('\n')));
    QCOMPARE(result.outcome, Outcome::Done);
    // Neither the password nor its expression, in any piece: the board echoed the line, wrapped.
    const QString all = log.join('\n');
    QCOMPARE(RunsOfThePassword(all, password), QStringList());
    QCOMPARE(RunsOfThePassword(QString(all).remove(ssidItem), passwordItem).join("|"), QString());
    QVERIFY(!all.contains("echo of this command was hidden"));
}

void SettingsSenderTest::brokenRuleSendsNothing_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("message");
    QTest::newRow("a short password")
        << "short"
        << ""
        << "A WPA password has 8 to 63 bytes (a plain ASCII character takes one, "
           "an accented or other letter 2 to 4).";
    QTest::newRow("a mask typed without an address")
        << Password << "255.255.0.0"
        << "IP address, mask and gateway go together: fill in all three, or leave all three empty.";
    // 63 bytes, but 566 characters as CHR$(34)s: the console would run the line cut short.
    QTest::newRow("a password whose line would pass the console's limit")
        << QString(63, '"') << ""
        << "The password has too many characters that are typed to the Pico as CHR$(n) (double quotes, "
           "control characters, letters beyond plain ASCII): the OPTION WIFI line would be longer than the "
           "254 "
           "characters the Pico's console takes. Use fewer of them.";
}

void SettingsSenderTest::brokenRuleSendsNothing()
{
    QFETCH(QString, password);
    QFETCH(QString, mask);
    QFETCH(QString, message);
    Bench b;
    b.FillForm(false);
    b.window.SetText(ControlId::FieldPassword, password);
    b.window.SetText(ControlId::FieldMask, mask);
    b.window.AppendLogLine("an earlier line");
    b.window.SetEnabled(ControlId::ButtonInstall, true);

    SendFormSettings(b.ctx);

    QCOMPARE(b.window.Messages().size(), 1);
    const RecordingWindow::Message shown = b.window.Messages().first();
    QCOMPARE(shown.title, QString("Pico W Wi-Fi Setup"));
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.icon, MessageIcon::Warning);
    QCOMPARE(shown.buttons, MessageButtons::Ok);
    COMPARE_LOG(b.window.Log(), QStringList{"an earlier line"});
    QCOMPARE(b.window.LogClearCount(), 0);
    QVERIFY(b.boards.OpenAttempts().isEmpty());
    QVERIFY(b.board.Written().isEmpty());
    QVERIFY(b.ctx.console.log.HeldSecret().isEmpty());
    QCOMPARE(b.clock.Now(), qint64(0));
    // The busy state was never entered, so nothing was re-enabled or re-judged either.
    QVERIFY(b.window.IsEnabled(ControlId::ButtonInstall));
}

void SettingsSenderTest::passwordMaskedOnlyWhereTyped_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("networkPassword"); // what the network takes
    QTest::addColumn<QStringList>("shown");       // lines the log must hold as they are
    QTest::newRow("an SSID holding the password is shown and the send confirmed")
        << "GardenNet-2024"
        << "Net-2024"
        << ""
        << "Net-2024"
        << QStringList{"> OPTION WIFI \"GardenNet-2024\", \"********\"",
                       "OPTION WIFI GardenNet-2024, ********, PICO28CDC10A1B2C",
                       "The Pico joined \"GardenNet-2024\" and has the address 192.168.1.50."};
    QTest::newRow("the password 'password' leaves the tool's own words")
        << "Home"
        << "password"
        << ""
        << "another1"
        << QStringList{"> OPTION WIFI \"Home\", \"********\"",
                       "The Pico stored the settings but could not join \"Home\": the network refused the "
                       "password. Check the password and send again."};
    QTest::newRow("a server name holding the password is shown")
        << "Home"
        << "kitchen1"
        << "kitchen1a"
        << "kitchen1"
        << QStringList{"> OPTION WIFI \"Home\", \"********\", \"kitchen1a\"",
                       "OPTION WIFI Home, ********, kitchen1a"};
}

// The password is masked where the tool typed it and where the board echoes that line; the same
// characters anywhere else are the network's name, the board's name or the tool's words.
void SettingsSenderTest::passwordMaskedOnlyWhereTyped()
{
    QFETCH(QString, ssid);
    QFETCH(QString, password);
    QFETCH(QString, serverName);
    QFETCH(QString, networkPassword);
    QFETCH(QStringList, shown);
    SendBench b;
    b.board.knobs.joinable = {{ssid, networkPassword}};
    SettingsForm form = SendBench::HomeForm();
    form.ssid = ssid;
    form.password = password;
    form.serverName = serverName;
    b.Send(form);
    for (const QString &line : shown)
        QVERIFY2(b.Log().contains(line), qPrintable(line + "\n--- not in:\n" + b.Log().join('\n')));
    // The command shows once, as typed: its echo, masked the same way, is not repeated under it.
    QCOMPARE(b.Log().count(shown.first().mid(2)), 0);
}

// A board running a program gets no command line typed into the program: Ctrl-C first, and the user
// is told in identification's words.
void SettingsSenderTest::runningProgramIsStoppedAndSaidSo()
{
    SendBench b;
    b.board.StartProgram();
    b.Send(SendBench::HomeForm());
    const QStringList log = b.Log();
    QCOMPARE(log.mid(0, 2),
             (QStringList{"Sending to COM3 ...",
                          "COM3: this Pico was running a program, which has been stopped (Ctrl-C). "
                          "Its outputs may have stayed in their last state. Unplug and replug it "
                          "to restart it."}));
    QVERIFY2(log.contains(JoinedLine), qPrintable(log.join('\n')));
    QCOMPARE(b.board.Commands().mid(0, 2), (QStringList{"OPTION LIST", WifiCommand(Password, false)}));
}

void SettingsSenderTest::programPromptTakesNothing_data()
{
    QTest::addColumn<QByteArray>("programPrompt"); // the running program's INPUT prompt; empty: none
    QTest::addColumn<bool>("ignoresCtrlC");
    QTest::addColumn<bool>("editorSequence"); // the firmware prints ESC[?7h after its prompt
    QTest::addColumn<bool>("autorun");        // the program starts again after each restart
    QTest::addColumn<QString>("line");        // in the log
    QTest::addColumn<bool>("sent");

    const QString stopped =
        "COM3: this Pico was running a program, which has been stopped (Ctrl-C). Its "
        "outputs may have stayed in their last state. Unplug and replug it to restart it.";
    const QString cannotStop =
        "COM3: a program on the Pico is waiting for input (its \">\" is not MMBasic's prompt) and Ctrl-C "
        "did not stop it, so nothing was sent. Stop the program, or unplug and replug the Pico, then try "
        "again.";
    QTest::newRow("a program's \"> \" taken for the prompt: the password typed into its INPUT")
        << QByteArray("> ") << false << true << false << stopped << true;
    QTest::newRow("a program's \"> \" on firmware without ESC[?7h: the probe must not pass it")
        << QByteArray("> ") << false << false << false << stopped << true;
    QTest::newRow("a program's \"> \" that Ctrl-C does not stop: sent anyway, or no cause named")
        << QByteArray("> ") << true << true << false << cannotStop << false;
    QTest::newRow("firmware without ESC[?7h at its prompt: taken for a program, never sent")
        << QByteArray() << false << false << false << JoinedLine << true;
    QTest::newRow("an AUTORUN program's \"> \" after the restart: the TCP option typed into it")
        << QByteArray("> ") << false << true << true << stopped << true;
}

// Nothing carrying the password, and no OPTION, goes to anything but MMBasic's own prompt: a program
// waiting at INPUT "> " is broken into (and the user told), or the send stops and says why.
void SettingsSenderTest::programPromptTakesNothing()
{
    QFETCH(QByteArray, programPrompt);
    QFETCH(bool, ignoresCtrlC);
    QFETCH(bool, editorSequence);
    QFETCH(bool, autorun);
    QFETCH(QString, line);
    QFETCH(bool, sent);
    SendBench b;
    b.board.knobs.programPrompt = programPrompt;
    b.board.knobs.ignoresCtrlC = ignoresCtrlC;
    b.board.knobs.autowrapAtEachLine = editorSequence;
    if (autorun) {
        b.board.files["menu.bas"] = "Input \"> \", a$\r\n";
        b.board.flashSlots[0] = "Run \"menu.bas\"\r\n";
        b.board.options.autorun = "1,NORESET";
    }
    if (!programPrompt.isEmpty())
        b.board.StartProgram();
    b.Send(SendBench::HomeForm(), true);
    const QStringList log = b.Log();
    QVERIFY2(log.contains(line), qPrintable(log.join('\n')));
    for (const QString &taken : b.board.ProgramInput()) {
        QVERIFY2(!taken.contains("OPTION") && !taken.contains(Password.trimmed()), qPrintable(taken));
    }
    const QStringList options = b.board.Commands().filter("OPTION WIFI");
    if (!sent) {
        QVERIFY(!b.board.Written().contains("OPTION"));
        QVERIFY(!b.board.Written().contains(Password.trimmed().toLatin1()));
        QVERIFY(options.isEmpty());
        return;
    }
    QCOMPARE(options, QStringList{WifiCommand(Password, false)});
    QVERIFY2(log.contains(JoinedLine), qPrintable(log.join('\n')));
    QVERIFY(b.board.Commands().contains(TcpCommand));
}

// A board with the timer installed starts it again after every restart of the send, once its join
// is over: the send breaks in each time, says so, and still confirms what it sent.
void SettingsSenderTest::installedTimerStartingAgainIsStopped()
{
    SendBench b;
    b.board.files["timer.bas"] = "Print \"timer\"\r\n";
    b.board.flashSlots[0] = "Run \"timer.bas\"\r\n";
    b.board.options.autorun = "1,NORESET";
    b.board.StartProgram();
    b.Send(SendBench::HomeForm(), true);
    const QStringList log = b.Log();
    const QString stopped = "COM3: this Pico was running a program, which has been stopped (Ctrl-C). "
                            "Its outputs may have stayed in their last state. Unplug and replug it to "
                            "restart it.";
    QCOMPARE(log.count(stopped), 3); // found running, then after each of the two restarts
    QCOMPARE(log.indexOf(stopped, 2) - 1, log.indexOf("  Connected 192.168.1.50"));
    QVERIFY2(log.contains(JoinedLine), qPrintable(log.join('\n')));
    QVERIFY(!log.join('\n').contains("no Pico prompt"));
}

QTEST_GUILESS_MAIN(SettingsSenderTest)
#include "tst_settings_sender.moc"
