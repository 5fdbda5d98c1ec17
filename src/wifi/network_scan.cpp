#include "wifi/network_scan.h"

#include "foundation/form_facts.h"
#include "foundation/shown_name.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/board_console.h"
#include "link/console_text.h"

namespace {

constexpr int ScanOpenSeconds = 5;
// A scan of every 2.4 GHz channel takes the board a few seconds; a board that lists nothing by
// then is not going to. The limit holds for all tries together.
constexpr qint64 ScanLimitMs = 20000;
// A board that has not joined a network hands scan results to WEB SCAN only with its LED heartbeat,
// once a second, and WEB SCAN gives up 500 ms after it started when none came by then: a try often
// lists nothing. The Wi-Fi chip scans on regardless, and what it found since the last heartbeat
// comes with the next WEB SCAN, ahead of "Performing wifi scan"; sent at once, the second or third
// try lists the networks. The fourth is a margin; a board with no network in reach costs four tries
// of about half a second.
constexpr int ScanTries = 4;

// One WEB SCAN, read until the prompt comes back after it, the deadline or a stop now. A failed scan
// prints its line at once, then the firmware waits (half a second; seconds on a board whose Wi-Fi
// driver is busy, and deaf to Ctrl-C meanwhile) before its prompt: the port stays open until then,
// so that the next operation finds the board at its prompt.
QString CollectScanReply(BoardConsole &console, qint64 deadline)
{
    // No CR before the command and nothing dropped: the whole list belongs to the reply.
    const QString command = QLatin1String(BoardCommand::WebScan);
    console.port.WriteText(command + QLatin1Char(BoardCommand::CarriageReturn));
    const qint64 left = qMax<qint64>(0, deadline - console.Tool().clock.Now());
    return RemoveCr(
        console.dialogue.CollectUntil(BoardDialogue::PromptAfter(command), BoardDialogue::AnswerQuietMs, left)
            .text);
}

// WEB SCAN as often as a board that has not joined a network needs: again while a try ends at the
// prompt having listed nothing, not even a hidden network, and without a failure. Only the last
// reply is kept.
QString ScanUntilListed(BoardConsole &console)
{
    const qint64 deadline = console.Tool().clock.Now() + ScanLimitMs;
    QString reply;
    for (int attempt = 1; attempt <= ScanTries; ++attempt) {
        reply = CollectScanReply(console, deadline);
        if (HasNetworkLine(reply) || !ScanFailureLine(reply).isEmpty() ||
            !BoardDialogue::PromptAfter(QLatin1String(BoardCommand::WebScan))(reply))
            break;
        if (console.StopAsked() || console.Tool().clock.Now() > deadline)
            break;
    }
    return reply;
}

void LogNetworks(BoardConsole &console, const QVector<FoundNetwork> &networks)
{
    console.log.Step(QString::number(networks.size()) +
                         QStringLiteral(" network(s) found (2.4 GHz only, strongest first)"),
                     NextStep::PickNetwork);
    for (const FoundNetwork &network : networks)
        console.log.Line(QStringLiteral("  ") + ShownName(network.ssid) + QStringLiteral("   (") +
                         QString::number(network.value) + QStringLiteral(" dBm)"));
}

} // namespace

ScanResult ScanNetworks(BoardConsole &console, const QString &comPort)
{
    ScanResult result;
    if (comPort.isEmpty()) {
        console.Tool().reporter.Refuse({Refusal::Kind::Settings, QLatin1String(ChoosePortFirst)});
        result.outcome = Outcome::Refused;
        return result;
    }
    console.log.Line(QStringLiteral("Asking the Pico to scan for Wi-Fi networks on ") + comPort +
                     QStringLiteral(" ..."));

    const BoardDialogue::ReachedPrompt reached = console.dialogue.OpenAtPrompt(comPort, ScanOpenSeconds);
    switch (reached.end) {
    case BoardDialogue::Reached::AtPrompt:
        // A running program is stopped, as identification stops it, and the user told so.
        if (reached.programStopped)
            LogProgramStopped(console, comPort);
        if (!console.StopAsked())
            break;
        console.port.Close();
        result.outcome = Outcome::Stopped;
        return result;
    case BoardDialogue::Reached::NotOpened:
        if (console.StopNow()) {
            result.outcome = Outcome::Stopped;
            return result;
        }
        ReportOpenFailure(console, comPort);
        return result;
    case BoardDialogue::Reached::NoPrompt:
        console.log.Line(QStringLiteral("No answer from ") + comPort +
                         QStringLiteral(": no Pico prompt (>) came back."));
        return result;
    case BoardDialogue::Reached::ProgramPrompt:
        console.log.Line(comPort +
                         QStringLiteral(": a program on the Pico is waiting for input (its \">\" is not "
                                        "MMBasic's prompt) and Ctrl-C did not stop it, so no scan was "
                                        "started."));
        return result;
    case BoardDialogue::Reached::Stopped:
        result.outcome = Outcome::Stopped;
        return result;
    }
    const QString reply = ScanUntilListed(console);
    console.port.Close();
    if (console.StopNow()) {
        result.outcome = Outcome::Stopped;
        return result;
    }

    QVector<FoundNetwork> networks = ParseScanReply(reply);
    const QString failure = ScanFailureLine(reply);
    if (networks.isEmpty() && !failure.isEmpty()) {
        console.log.Line(QStringLiteral("The Pico could not scan for Wi-Fi networks: ") + failure);
        return result;
    }
    if (networks.isEmpty()) {
        console.log.Line(QStringLiteral("No networks found. Reply from the Pico:"));
        console.log.Line(reply);
        return result;
    }
    SortNetworks(networks);
    LogNetworks(console, networks);
    result.outcome = Outcome::Done;
    result.networks = networks;
    return result;
}
