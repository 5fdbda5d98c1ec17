#include "wifi/settings_sender.h"

#include "foundation/form_facts.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/board_console.h"
#include "wifi/settings_validation.h"
#include "wifi/stored_wifi_line.h"

namespace {

constexpr int SendOpenSeconds = 15;
constexpr int ConfirmOpenSeconds = 20;

// Joining takes the board a few seconds after its restart; a board that has not joined by then is
// held up by the password or the band, not by time.
constexpr qint64 JoinPollMs = 2000;
constexpr qint64 JoinLimitMs = 20000;
constexpr qint64 JoinLimitSeconds = JoinLimitMs / 1000;

// OPTION WIFI "ssid", "password"[, "name"][, "ip", "mask", "gateway"][, "country"]: the board reads
// the items by position, so an item can only be given with every item before it. Addresses go
// without leading zeros, which some stacks would read as octal.
QString BuildWifiCommand(const SettingsForm &form)
{
    const QLatin1String separator(", ");
    QString command =
        QLatin1String(BoardCommand::OptionWifi) + QuoteText(form.ssid) + separator + QuoteText(form.password);
    if (!form.serverName.isEmpty())
        command += separator + QuoteText(form.serverName);
    if (!form.ipAddress.isEmpty())
        command += separator + QuoteText(CanonicalAddress(form.ipAddress)) + separator +
                   QuoteText(CanonicalAddress(form.mask)) + separator +
                   QuoteText(CanonicalAddress(form.gateway));
    if (!form.countryCode.isEmpty())
        command += separator + QuoteText(form.countryCode);
    return command;
}

// The board's error line in its reply to a command ("Error: ..." or "Error : ..."); the echo of the
// command is not read, since an SSID may hold "rror" too. Empty when there is none.
QString ErrorLine(const QString &reply, const QString &echo)
{
    for (const QString &line : SplitAtLf(RemoveCr(reply))) {
        if (!line.contains(echo) && line.contains(QLatin1String("rror")))
            return TrimSpaces(line);
    }
    return QString();
}

// What OPTION LIST showed before the send: the Wi-Fi line (empty for none), or nothing known when
// the board gave no readable list.
using LineBefore = std::optional<QString>;

LineBefore ReadWifiLineBefore(BoardConsole &console)
{
    const QString reply = console.SendCommandUntilPrompt(QLatin1String(BoardCommand::OptionList));
    // Every OPTION LIST starts with the firmware's banner, which names MMBasic.
    if (!reply.contains(QLatin1String("MMBasic")))
        return std::nullopt;
    return StoredWifiLine(reply);
}

enum class Confirmation {
    NotConfirmed, // said why; the port closed
    Shown,        // the line shows the settings sent and differs from the one before
    Unchanged,    // the line shows them but was the same before: the password may still be the old one
};

// Leaves the port open when the line shows the settings sent, for the join check.
Confirmation ConfirmSettings(BoardConsole &console, SettingsForm &form, const QString &usbSerial,
                             const LineBefore &lineBefore)
{
    console.Log(QStringLiteral("Checking with OPTION LIST ..."));
    if (!console.ReopenAfterRestart(form.comPort, usbSerial, ConfirmOpenSeconds)) {
        console.Log(QStringLiteral("The Pico did not come back on ") + form.comPort +
                    QStringLiteral(". Unplug it, plug it in again and check with OPTION LIST."));
        return Confirmation::NotConfirmed;
    }
    // SendCommand's own CR first takes whatever the board printed while it started.
    const QString reply = console.SendCommand(QLatin1String(BoardCommand::OptionList));
    console.Log(reply);
    console.Log(QString());

    const QString wifiLine = StoredWifiLine(reply);
    if (wifiLine.isEmpty()) {
        console.Close();
        console.Log(
            QStringLiteral("WARNING: OPTION LIST did not show an OPTION WIFI line, so the setting was NOT "
                           "confirmed. Check it by hand in a terminal."));
        return Confirmation::NotConfirmed;
    }
    // A board that refused the command quietly, or older firmware, still shows its earlier line.
    if (!HoldsSentSettings(wifiLine, form)) {
        console.Close();
        console.Log(QStringLiteral("WARNING: the Pico holds \"") + wifiLine +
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
        console.Log(QStringLiteral("Done. Look for the Wi-Fi line above. The Pico's address is shown in its "
                                   "start-up messages."));
    else
        console.Log(QStringLiteral("Done. Look for the Wi-Fi line above, then browse to http://") +
                    CanonicalAddress(form.ipAddress));
}

// The address in the board's answer to PRINT MM.INFO(IP ADDRESS): the first line after the echo
// that is a dotted quad; empty when there is none.
QString AnsweredAddress(const QString &reply, const QString &query)
{
    for (const QString &line : SplitAtLf(RemoveCr(reply))) {
        const QString trimmed = TrimSpaces(line);
        if (!trimmed.contains(query) && ParseDottedQuad(trimmed) >= 0)
            return CanonicalAddress(trimmed);
    }
    return QString();
}

struct JoinCheck {
    enum Result { Joined, NotJoined, CannotTell, Stopped } result;
    QString address; // when Joined
};

// Asks the board every JoinPollMs whether it has an address yet, with the port open. Firmware that
// does not know the question answers with an error: then it cannot tell.
JoinCheck CheckJoin(BoardConsole &console)
{
    const QString query = QLatin1String(BoardCommand::PrintIpAddress);
    const Clock &clock = console.Tool().clock;
    const qint64 start = clock.Now();
    for (;;) {
        // A close request ends the check; the window is going away, so nothing more is said.
        if (console.StopAsked())
            return {JoinCheck::Stopped, QString()};
        const qint64 askedAt = clock.Now();
        const QString reply = console.SendCommandUntilPrompt(query);
        if (!ErrorLine(reply, query).isEmpty())
            return {JoinCheck::CannotTell, QString()};
        const QString address = AnsweredAddress(reply, query);
        if (!address.isEmpty() && IsUnicastAddress(ParseDottedQuad(address)))
            return {JoinCheck::Joined, address};
        if (clock.Now() >= start + JoinLimitMs)
            return {JoinCheck::NotJoined, QString()};
        console.Wait(askedAt + JoinPollMs - clock.Now());
    }
}

// What the join check found, after the settings were seen stored. A board that joined shows its
// address, so the start-up messages need no looking for; one that did not is failed: the settings
// are stored but the Pico is not on the network.
Outcome ReportStoredAndJoin(BoardConsole &console, const SettingsForm &form, const JoinCheck &join)
{
    if (join.result == JoinCheck::Joined) {
        console.Log(QStringLiteral("Done."));
        console.Log(QStringLiteral("The Pico joined \"") + form.ssid +
                    QStringLiteral("\" and has the address ") + join.address +
                    QStringLiteral(". Open http://") + join.address + QStringLiteral(" in a browser."));
        return Outcome::Done;
    }
    ReportDone(console, form);
    if (join.result == JoinCheck::NotJoined) {
        console.Log(QStringLiteral("The Pico stored the settings but has not joined \"") + form.ssid +
                    QStringLiteral("\" within ") + QString::number(JoinLimitSeconds) +
                    QStringLiteral(" s. Check the password and that the network is 2.4 GHz "
                                   "(the Pico W has no 5 GHz radio)."));
        console.Tool().reporter.PointAt(NextStep::SendAgain);
        return Outcome::Failed;
    }
    if (join.result == JoinCheck::CannotTell) {
        console.Log(QStringLiteral("This firmware does not say whether the Pico joined \"") + form.ssid +
                    QStringLiteral("\"; its start-up messages show it."));
        return Outcome::Done;
    }
    console.Log(QStringLiteral("The Pico holds the new settings; whether it joined \"") + form.ssid +
                QStringLiteral("\" was not checked."));
    return Outcome::Stopped;
}

// With the port open after the line was found to show the settings sent.
Outcome FinishConfirmation(BoardConsole &console, const SettingsForm &form, Confirmation confirmation,
                           bool &stored)
{
    const JoinCheck join = CheckJoin(console);
    // Only joining the network shows that the board holds a password of the same length as before.
    if (confirmation == Confirmation::Shown || join.result == JoinCheck::Joined) {
        stored = true;
        return ReportStoredAndJoin(console, form, join);
    }
    if (join.result == JoinCheck::Stopped)
        return Outcome::Stopped;
    console.Log(QStringLiteral("WARNING: OPTION LIST shows the same Wi-Fi line as before the send and the "
                               "Pico did not show that it joined \"") +
                form.ssid +
                QStringLiteral("\", so the board's settings could not be confirmed (a new password of the "
                               "same length looks the same there). Check them by hand in a terminal."));
    return Outcome::Failed;
}

} // namespace

bool RefuseBrokenForm(Reporter &reporter, const SettingsForm &form)
{
    const QString broken = ValidateSettings(form.ssid, form.password, form.serverName, form.ipAddress,
                                            form.mask, form.gateway, form.countryCode, form.comPort);
    if (broken.isEmpty())
        return false;
    reporter.Refuse(QLatin1String(SetupMessageTitle), broken, false);
    return true;
}

SendResult SendSettings(BoardConsole &console, const SettingsForm &sent, bool tcpPorts)
{
    SettingsForm form = sent; // its port follows a board that comes back renamed
    SendResult result;
    result.port = form.comPort;
    if (RefuseBrokenForm(console.Tool().reporter, form)) {
        result.outcome = Outcome::Refused;
        return result;
    }
    console.HoldSecret(form.password);
    const QString wifiCommand = BuildWifiCommand(form);

    console.Tool().reporter.ClearLog();
    console.Log(QStringLiteral("Sending to ") + form.comPort + QStringLiteral(" ..."));
    // A stop asked for meanwhile is obeyed between the commands, never inside one.
    const QString usbSerial = console.UsbSerialNumber(form.comPort);
    LineBefore lineBefore;
    bool wifiSent = false; // OPTION WIFI reached the board
    bool ok = SendOptionCommand(console, form.comPort, usbSerial, wifiCommand, &lineBefore, &wifiSent);
    if (ok && !console.StopAsked() && tcpPorts)
        ok = SendOptionCommand(console, form.comPort, usbSerial,
                               QLatin1String(BoardCommand::OptionTcpServerPort), nullptr, nullptr, true);
    Outcome outcome = Outcome::Failed;
    if (ok && !console.StopAsked()) {
        const Confirmation confirmation = ConfirmSettings(console, form, usbSerial, lineBefore);
        if (confirmation != Confirmation::NotConfirmed) {
            outcome = FinishConfirmation(console, form, confirmation, result.stored);
            console.Close();
        }
    }
    if (console.StopAsked() && !result.stored) {
        outcome = Outcome::Stopped;
        if (wifiSent)
            console.LogStep(
                QStringLiteral("Stopped after OPTION WIFI reached the Pico: it may already hold the "
                               "new Wi-Fi settings. "),
                NextStep::DetectToCheck);
    }
    console.DropSecret();
    result.outcome = outcome;
    result.port = form.comPort;
    return result;
}

bool SendOptionCommand(BoardConsole &console, QString &comPort, const QString &usbSerial,
                       const QString &command, std::optional<QString> *wifiLineBefore, bool *sent,
                       bool afterRestart)
{
    if (!console.ReopenAfterRestart(comPort, usbSerial, SendOpenSeconds)) {
        if (console.StopNow())
            return false;
        // A board gone since its restart is not a port to fix: it is the board that did not return.
        if (afterRestart && console.LastOpenFailure() == OpenFailure::NoDevice)
            console.Log(QStringLiteral("The Pico did not come back within %1 s after its restart.")
                            .arg(BoardConsole::RestartWaitMs / 1000 + SendOpenSeconds));
        else
            console.ReportOpenFailure(comPort);
        return false;
    }
    const bool prompted = console.CheckPrompt();
    if (console.StopAsked()) {
        console.Close();
        return false; // nothing sent yet: stopping now changes nothing on the board
    }
    if (!prompted) {
        console.Close();
        // After the restart of the command before, the board holds what that command set.
        if (afterRestart)
            console.Log(QStringLiteral("No answer from ") + comPort +
                        QStringLiteral(": no Pico prompt (>) came back after its restart, so ") + command +
                        QStringLiteral(" was not sent. Check the settings it holds with OPTION LIST in a "
                                       "terminal."));
        else
            console.Log(
                QStringLiteral("No answer from ") + comPort +
                QStringLiteral(": no Pico prompt (>) came back. Nothing was changed. Check the COM number, "
                               "the cable and that no program is running on the Pico (press Ctrl-C in a "
                               "terminal), then try again."));
        return false;
    }
    if (wifiLineBefore)
        *wifiLineBefore = ReadWifiLineBefore(console);
    console.Log(QStringLiteral("> ") + command);
    // The reply comes back masked: the board echoes the command, password and all.
    const QString reply = console.SendCommand(command);
    if (sent)
        *sent = true;
    if (TrimSpaces(reply).isEmpty())
        console.Log(QStringLiteral("  (no reply seen - the Pico may already be restarting)"));
    else
        console.Log(reply);
    console.Close();
    // A refused command leaves the board as it was, at its prompt: there is no restart to wait for,
    // and nothing that follows could confirm anything.
    const QString error = ErrorLine(reply, console.Masked(command));
    if (!error.isEmpty()) {
        console.Log(QStringLiteral("The Pico refused the command (") + error +
                    QStringLiteral("), so nothing was confirmed. Check the settings and try again."));
        return false;
    }
    console.Log(QStringLiteral("Waiting for the Pico to restart ..."));
    console.Wait(BoardConsole::RestartWaitMs);
    return true;
}
