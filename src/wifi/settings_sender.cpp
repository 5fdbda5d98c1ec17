#include "wifi/settings_sender.h"

#include "firmware/boot_join_lines.h"
#include "firmware/network_status_query.h"
#include "firmware/options_query.h"
#include "foundation/console_name.h"
#include "foundation/form_facts.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/board_console.h"
#include "link/console_text.h"
#include "wifi/not_joined_cause.h"
#include "wifi/settings_problem_text.h"
#include "wifi/settings_validation.h"
#include "wifi/stored_wifi_line.h"
#include "wifi/wifi_command.h"

#include <optional>

namespace {

constexpr int SendOpenSeconds = 15;

// MM.INFO(TCPIP STATUS): the Wi-Fi driver's link status. The firmware joins before it shows its
// prompt, so by then the status is final, except that a join given up may still read as under way
// for a moment (the driver's last attempt ends after MMBasic's time-out); firmware that joins after
// its prompt is given the same time.
constexpr qint64 JoinPollMs = 1000;
constexpr qint64 JoinLimitMs = 20000;

// What OPTION LIST showed before the send: the Wi-Fi line (empty for none), or nothing known when
// the board gave no readable list.
using WifiLineBefore = std::optional<QString>;

// Nothing is typed after a command whose prompt did not come back: the board is still busy with it,
// or somewhere the tool does not know.
void LogNotFinished(BoardConsole &console, const QString &command, const QString &after)
{
    console.log.Line(QStringLiteral("The Pico did not finish answering ") + command +
                     QStringLiteral(" (its prompt did not come back), ") + after);
}

// Empty when the board did not finish answering (said so; the port closed).
std::optional<WifiLineBefore> ReadWifiLineBefore(BoardConsole &console)
{
    const BoardResult<BoardOptions> options = Options(console.dialogue, OptionsAsked::AtPrompt);
    if (!options) {
        console.port.Close();
        LogNotFinished(console, QLatin1String(BoardCommand::OptionList),
                       QStringLiteral("so the settings were not sent. Nothing was changed. Unplug the Pico, "
                                      "plug it in again and try again."));
        return std::nullopt;
    }
    if (!options->namesMmBasic)
        return WifiLineBefore();
    return WifiLineBefore(options->wifi.line);
}

enum class Confirmation {
    NotConfirmed, // said why; the port closed
    Shown,        // the line shows the settings sent and differs from the one before
    Unchanged,    // the line shows them but was the same before: the password may still be the old one
};

// With the port open at the board's prompt after its restart. Leaves the port open when the line
// shows the settings sent, for the join check.
Confirmation ConfirmSettings(BoardConsole &console, const SettingsForm &form,
                             const WifiLineBefore &lineBefore)
{
    console.log.Line(QStringLiteral("Checking with OPTION LIST ..."));
    // SendCommand's own CR first takes whatever else the board printed while it started.
    const OptionsAnswer listed = ListOptions(console.dialogue, OptionsAsked::OnFreshLine);
    // The board prints the bytes it stored: a name's UTF-8 shows as the name.
    const QString listing = ReplyBelowEcho(listed.options.listing, QLatin1String(BoardCommand::OptionList));
    if (!listing.isEmpty()) {
        QStringList lines = SplitAtLf(listing);
        for (QString &line : lines)
            line = NameFromConsole(line);
        console.log.Line(lines.join(QLatin1Char('\n')));
    }
    console.log.Line(QString());
    if (listed.unfinished) {
        console.port.Close();
        LogNotFinished(console, QLatin1String(BoardCommand::OptionList),
                       QStringLiteral("so the setting was NOT confirmed. Check it by hand in a terminal."));
        return Confirmation::NotConfirmed;
    }

    const WifiLine &wifi = listed.options.wifi;
    const QString &wifiLine = wifi.line;
    if (wifiLine.isEmpty()) {
        console.port.Close();
        console.log.Line(
            QStringLiteral("WARNING: OPTION LIST did not show an OPTION WIFI line, so the setting was NOT "
                           "confirmed. Check it by hand in a terminal."));
        return Confirmation::NotConfirmed;
    }
    // A board that refused the command quietly, or older firmware, still shows its earlier line.
    if (!HoldsSentSettings(wifi, form)) {
        console.port.Close();
        console.log.Line(QStringLiteral("WARNING: the Pico holds \"") + wifiLine +
                         QStringLiteral("\", not the settings just sent, so the setting was NOT confirmed. "
                                        "Check it by hand in a terminal."));
        return Confirmation::NotConfirmed;
    }
    // OPTION LIST shows the password as stars only: a line that did not change (or a change that
    // cannot be told, the line before being unknown) cannot tell a new password of the same length
    // from the old one.
    return !lineBefore || *lineBefore == wifiLine ? Confirmation::Unchanged : Confirmation::Shown;
}

void ReportDone(BoardConsole &console, const SettingsForm &form)
{
    if (form.ipAddress.isEmpty())
        console.log.Line(
            QStringLiteral("Done. Look for the Wi-Fi line above. The Pico's address is shown in its "
                           "start-up messages."));
    else
        console.log.Line(QStringLiteral("Done. Look for the Wi-Fi line above, then browse to http://") +
                         CanonicalAddress(form.ipAddress));
}

// The address in "Connected <address>", the line the firmware prints once it has joined at its
// start; empty when the start-up lines do not hold it (the port was not open yet, or it failed).
QString ConnectedAddress(const QString &bootText)
{
    const QString address = ReadBootJoin(bootText).connectedAddress;
    return address.isEmpty() ? QString() : CanonicalAddress(address);
}

// The board's address once it has joined: the one its "Connected" line gave, or the one it reports.
QString JoinedAddress(BoardConsole &console, const QString &bootText)
{
    const QString connected = ConnectedAddress(bootText);
    if (!connected.isEmpty())
        return connected;
    const BoardResult<QString> answer = IpAddress(console.dialogue);
    if (!answer)
        return QString();
    return IsUnicastAddress(ParseDottedQuad(*answer)) ? CanonicalAddress(*answer) : QString();
}

struct JoinCheck {
    enum Result { Joined, NotJoined, CannotTell, Unanswered, Stopped } result;
    QString address;                              // when Joined
    WifiLinkStatus status = WifiLinkStatus::Down; // the link status, when NotJoined and the board told it
    bool statusKnown = false;
};

// Asks the board for its link status, with the port open at its prompt. Only the status (or the
// "Connected" line at its start) tells a join: a static address is on the interface before the
// board tries to join, whether or not it gets in.
JoinCheck CheckJoin(BoardConsole &console, const QString &bootText)
{
    const Clock &clock = console.Tool().clock;
    const qint64 start = clock.Now();
    for (;;) {
        // A close request ends the check; the window is going away, so nothing more is said.
        if (console.StopAsked())
            return {JoinCheck::Stopped, QString()};
        const qint64 askedAt = clock.Now();
        const BoardResult<std::optional<WifiLinkStatus>> answered = LinkStatus(console.dialogue);
        if (!answered && answered.End() != BoardEnd::Refused)
            return {JoinCheck::Unanswered, QString()};
        if (!answered) {
            // Firmware without the status: only its start-up lines can tell.
            const QString address = ConnectedAddress(bootText);
            if (!address.isEmpty())
                return {JoinCheck::Joined, address};
            if (ReadBootJoin(bootText).failed)
                return {JoinCheck::NotJoined, QString()};
            return {JoinCheck::CannotTell, QString()};
        }
        const std::optional<WifiLinkStatus> status = *answered;
        if (status == WifiLinkStatus::Up)
            return {JoinCheck::Joined, JoinedAddress(console, bootText)};
        if (status != WifiLinkStatus::Joining || clock.Now() >= start + JoinLimitMs)
            return {JoinCheck::NotJoined, QString(), status.value_or(WifiLinkStatus::Down),
                    status.has_value()};
        console.dialogue.Wait(askedAt + JoinPollMs - clock.Now());
    }
}

// What the board reports of why it is not on the network, and what fixes it.
QString NotJoinedText(const SettingsForm &form, const JoinCheck &join)
{
    const QString ssid = QLatin1Char('"') + form.ssid + QLatin1Char('"');
    const QString notJoined = QStringLiteral("The Pico stored the settings but could not join ") + ssid;
    const QString band = QStringLiteral("that the network is 2.4 GHz (the Pico W has no 5 GHz radio).");
    if (join.statusKnown && join.status == WifiLinkStatus::BadAuth)
        return notJoined + QStringLiteral(": ") + NotJoinedCause(join.status) +
               QStringLiteral(". Check the password and send again.");
    if (join.statusKnown && join.status == WifiLinkStatus::NoNet)
        return notJoined + QStringLiteral(": ") + NotJoinedCause(join.status) +
               QStringLiteral(". Check the SSID, that the network is in range and ") + band;
    if (join.statusKnown && join.status == WifiLinkStatus::NoIp)
        return QStringLiteral("The Pico joined ") + ssid + QStringLiteral(" but got no address from it: ") +
               NotJoinedCause(join.status) +
               QStringLiteral(". Check the router, or give the Pico a static address.");
    const QString status = join.statusKnown ? WifiStatusNumberText(join.status) : QString();
    return notJoined + status + QStringLiteral(". Check the password and ") + band;
}

// What the join check found, after the settings were seen stored. A board that joined shows its
// address, so the start-up messages need no looking for; one that did not is failed: the settings
// are stored but the Pico is not on the network.
Outcome ReportStoredAndJoin(BoardConsole &console, const SettingsForm &form, const JoinCheck &join)
{
    if (join.result == JoinCheck::Joined) {
        console.log.Line(QStringLiteral("Done."));
        if (join.address.isEmpty())
            console.log.Line(QStringLiteral("The Pico joined \"") + form.ssid +
                             QStringLiteral("\"; its address is shown in its start-up messages."));
        else
            console.log.Line(QStringLiteral("The Pico joined \"") + form.ssid +
                             QStringLiteral("\" and has the address ") + join.address + QStringLiteral("."));
        return Outcome::Done;
    }
    if (join.result == JoinCheck::NotJoined) {
        console.log.Line(NotJoinedText(form, join));
        console.Tool().reporter.PointAt(NextStep::SendAgain);
        return Outcome::Failed;
    }
    if (join.result == JoinCheck::CannotTell) {
        ReportDone(console, form);
        console.log.Line(QStringLiteral("This firmware does not say whether the Pico joined \"") + form.ssid +
                         QStringLiteral("\"; its start-up messages show it."));
        return Outcome::Done;
    }
    if (join.result == JoinCheck::Unanswered) {
        console.port.Close();
        console.log.Step(QStringLiteral("The Pico did not finish answering ") + LinkStatusCommand +
                             QStringLiteral(" (its prompt did not come back), so whether it joined \"") +
                             form.ssid + QStringLiteral("\" is not known. "),
                         NextStep::DetectToCheck);
        return Outcome::Failed;
    }
    console.log.Line(QStringLiteral("The Pico holds the new settings; whether it joined \"") + form.ssid +
                     QStringLiteral("\" was not checked."));
    return Outcome::Stopped;
}

// With the port open after the line was found to show the settings sent.
Outcome FinishConfirmation(BoardConsole &console, const SettingsForm &form, Confirmation confirmation,
                           const QString &bootText, SendResult &result)
{
    const JoinCheck join = CheckJoin(console, bootText);
    // Only joining the network shows that the board holds a password of the same length as before.
    if (confirmation == Confirmation::Shown || join.result == JoinCheck::Joined) {
        result.stored = true;
        if (join.result == JoinCheck::Joined)
            result.address = join.address;
        return ReportStoredAndJoin(console, form, join);
    }
    if (join.result == JoinCheck::Stopped)
        return Outcome::Stopped;
    if (join.result == JoinCheck::Unanswered)
        return ReportStoredAndJoin(console, form, join);
    console.log.Line(
        QStringLiteral("WARNING: OPTION LIST shows the same Wi-Fi line as before the send and the "
                       "Pico did not show that it joined \"") +
        form.ssid +
        QStringLiteral("\", so the board's settings could not be confirmed (a new password of the "
                       "same length looks the same there). Check them by hand in a terminal."));
    return Outcome::Failed;
}

// The board's lines about joining its network as it started, for the log.
void LogJoinLines(BoardConsole &console, const QString &bootText)
{
    for (const QString &line : ReadBootJoin(bootText).lines)
        console.log.Line(QStringLiteral("  ") + line);
}

// Opens the board's port and reaches its prompt, stopping a program that runs there (and saying
// so); says why not when it cannot.
bool OpenAtPrompt(BoardConsole &console, const QString &comPort)
{
    const BoardDialogue::ReachedPrompt reached = console.dialogue.OpenAtPrompt(comPort, SendOpenSeconds);
    if (!reached.end) {
        if (reached.programStopped)
            LogProgramStopped(console, comPort);
        if (!console.StopAsked())
            return true;
        console.port.Close();
        return false; // nothing sent yet: stopping now changes nothing on the board
    }
    switch (*reached.end) {
    case BoardEnd::PortGone:
        ReportOpenFailure(console, comPort);
        return false;
    case BoardEnd::NoPrompt:
    case BoardEnd::Refused:
        if (reached.programPrompt) {
            console.log.Line(comPort +
                             QStringLiteral(": a program on the Pico is waiting for input (its \">\" is not "
                                            "MMBasic's prompt) and Ctrl-C did not stop it, so nothing was "
                                            "sent. Stop the program, or unplug and replug the Pico, then "
                                            "try again."));
            return false;
        }
        console.log.Line(
            QStringLiteral("No answer from ") + comPort +
            QStringLiteral(": no Pico prompt (>) came back. Nothing was changed. Check the COM number, "
                           "the cable and that no program is running on the Pico (press Ctrl-C in a "
                           "terminal), then try again."));
        return false;
    case BoardEnd::Stopped:
        break;
    }
    return false; // nothing sent yet: stopping now changes nothing on the board
}

} // namespace

SettingsProblem RefuseBrokenForm(Reporter &reporter, const SettingsForm &form)
{
    const SettingsProblem broken = ValidateSettings(form);
    if (broken.Broken())
        reporter.Refuse({Refusal::Kind::Settings, SettingsProblemText(broken)});
    return broken;
}

SendResult SendSettings(BoardConsole &console, const SendRequest &request)
{
    SettingsForm form = request.form; // its port follows a board that comes back renamed
    SendResult result;
    result.port = form.comPort;
    if (RefuseBrokenForm(console.Tool().reporter, form).Broken()) {
        result.outcome = Outcome::Refused;
        return result;
    }
    const SecretCommand wifiCommand = WifiCommandFor(form);
    console.log.HoldSecret(wifiCommand);

    console.Tool().reporter.ClearLog();
    console.log.Line(QStringLiteral("Sending to ") + form.comPort + QStringLiteral(" ..."));
    // A stop asked for meanwhile is obeyed between the commands, never inside one.
    Outcome outcome = Outcome::Failed;
    OptionCommandResult wifi;
    if (OpenAtPrompt(console, form.comPort))
        if (const std::optional<WifiLineBefore> lineBefore = ReadWifiLineBefore(console)) {
            wifi = SendOptionCommand(console, wifiCommand.text);
            OptionCommandResult last = wifi;
            if (wifi.back && !console.StopAsked() && request.tcpPorts)
                last = SendOptionCommand(console, TcpServerPortCommand);
            form.comPort = console.port.PortName();
            if (last.back && !console.StopAsked()) {
                const Confirmation confirmation = ConfirmSettings(console, form, *lineBefore);
                if (confirmation != Confirmation::NotConfirmed)
                    outcome = FinishConfirmation(console, form, confirmation, last.bootText, result);
            }
        }
    console.port.Close();
    if (console.StopAsked() && !result.stored) {
        outcome = Outcome::Stopped;
        if (wifi.sent)
            console.log.Step(
                QStringLiteral("Stopped after OPTION WIFI reached the Pico: it may already hold the "
                               "new Wi-Fi settings. "),
                NextStep::DetectToCheck);
    }
    console.log.DropSecret();
    result.outcome = outcome;
    result.port = form.comPort;
    return result;
}

OptionCommandResult SendOptionCommand(BoardConsole &console, const QString &command)
{
    OptionCommandResult result;
    if (!console.port.IsOpen() && !OpenAtPrompt(console, console.port.PortName()))
        return result;
    console.log.Line(QStringLiteral("> ") + command);
    BoardDialogue::RestartPlan plan;
    // The reply comes back masked: the board echoes the command, password and all.
    // The command's line is logged once: the board's echo of it is not shown again under it.
    plan.replied = [&console, &command](const QString &reply, bool restarting) {
        const QString below = ReplyBelowEcho(reply, console.log.Masked(command));
        if (TrimSpaces(reply).isEmpty())
            console.log.Line(QStringLiteral("  (no reply seen - the Pico may already be restarting)"));
        else if (!below.isEmpty())
            console.log.Line(below);
        if (restarting)
            console.log.Line(QStringLiteral("Waiting for the Pico to restart ..."));
    };
    const BoardDialogue::Restarted restarted = console.dialogue.Restart(command, plan);
    result.sent = restarted.typed;
    result.bootText = restarted.bootText;
    const QString comPort = console.port.PortName();
    if (restarted.restarted)
        LogJoinLines(console, restarted.bootText);
    if (restarted.programStopped)
        LogProgramStopped(console, comPort);
    if (!restarted.end) {
        result.back = true;
        return result;
    }
    switch (*restarted.end) {
    case BoardEnd::Refused:
        // Nothing that follows could confirm anything.
        console.port.Close();
        console.log.Line(QStringLiteral("The Pico refused the command (") + restarted.refusal +
                         QStringLiteral("), so nothing was confirmed. Check the settings and try again."));
        break;
    case BoardEnd::PortGone:
        console.log.Line(QStringLiteral("The Pico did not come back on ") + comPort +
                         QStringLiteral(". Unplug it, plug it in again and check with OPTION LIST."));
        break;
    case BoardEnd::NoPrompt:
        if (!restarted.typed) {
            console.port.Close();
            console.log.Line(QStringLiteral("No answer from ") + comPort +
                             QStringLiteral(": no Pico prompt (>) came back, so the command was not sent."));
            break;
        }
        console.log.Line(
            QStringLiteral("No answer from ") + comPort +
            QStringLiteral(": no Pico prompt (>) came back after its restart. Check the settings it "
                           "holds with OPTION LIST in a terminal."));
        break;
    case BoardEnd::Stopped:
        break;
    }
    return result;
}
