/*
 * Scans for Wi-Fi networks through the board console and logs what was found, strongest first.
 * ScanNetworks brings the board to its prompt, runs the scan and closes the port before it judges
 * the reading, so sorting and logging need no connection. The result starts as Failed with an
 * empty list, and each exit that means something else sets its own outcome; the list is filled in
 * only on Done.
 */
#include "wifi/network_scan.h"

#include "firmware/scan_query.h"
#include "foundation/form_facts.h"
#include "foundation/shown_name.h"
#include "link/board_console.h"

#include <utility>

namespace {

constexpr int ScanOpenSeconds = 5;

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
    // An end here means the prompt was not reached. Only Stopped changes the outcome; the other
    // ends log their reason and leave it Failed.
    if (reached.end) {
        switch (*reached.end) {
        case BoardEnd::PortGone:
            ReportOpenFailure(console, comPort);
            break;
        case BoardEnd::NoPrompt:
        case BoardEnd::Refused:
            if (reached.programPrompt)
                console.log.Line(comPort + QStringLiteral(": a program on the Pico is waiting for input (its "
                                                          "\">\" is not MMBasic's prompt) and Ctrl-C did "
                                                          "not stop it, so no scan was started."));
            else
                console.log.Line(QStringLiteral("No answer from ") + comPort +
                                 QStringLiteral(": no Pico prompt (>) came back."));
            break;
        case BoardEnd::Stopped:
            result.outcome = Outcome::Stopped;
            break;
        }
        return result;
    }
    // A running program is stopped, as identification stops it, and the user told so.
    if (reached.programStopped)
        LogProgramStopped(console, comPort);
    // A stop asked for while the port was opening is honoured before the scan starts; the port is
    // open by now, so this exit closes it itself.
    if (console.StopAsked()) {
        console.port.Close();
        result.outcome = Outcome::Stopped;
        return result;
    }
    const BoardResult<ScanReading> scanned = Scan(console.dialogue);
    console.port.Close();
    if (!scanned) {
        result.outcome = Outcome::Stopped;
        return result;
    }

    QVector<FoundNetwork> networks = scanned->networks;
    // A failure counts only when no network came with it: a reading that has both is listed as a
    // success.
    if (networks.isEmpty() && !scanned->failure.isEmpty()) {
        console.log.Line(QStringLiteral("The Pico could not scan for Wi-Fi networks: ") + scanned->failure);
        return result;
    }
    if (networks.isEmpty()) {
        console.log.Line(QStringLiteral("No networks found. Reply from the Pico:"));
        console.log.Line(scanned->reply);
        return result;
    }
    SortNetworks(networks);
    LogNetworks(console, networks);
    result.outcome = Outcome::Done;
    result.networks = networks;
    return result;
}

void SortNetworks(QVector<FoundNetwork> &networks)
{
    const qsizetype n = networks.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // Row i is swapped with each stronger row below it, so it ends up holding the strongest of
        // the rest: -70, -50, -60 becomes -50, -70, -60, then -50, -60, -70. Equal rows may trade
        // places: A -70, B -70, C -50 ends as C, B, A.
        for (qsizetype j = i + 1; j < n; ++j) {
            if (networks.at(j).value > networks.at(i).value)
                std::swap(networks[i], networks[j]);
        }
    }
}
