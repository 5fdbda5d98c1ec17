#include "wifi/network_scan.h"

#include "foundation/form_facts.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/board_console.h"

namespace {

constexpr int ScanOpenSeconds = 5;
constexpr qint64 ScanSliceMs = 500;
// A scan of every 2.4 GHz channel takes the board a few seconds; a board that lists nothing by
// then is not going to.
constexpr qint64 ScanLimitMs = 20000;

// Spaces and carriage returns after the prompt do not count: the board may pad its last line.
bool EndsWithPrompt(const QString &reply)
{
    QString squeezed = reply;
    squeezed.remove(QLatin1Char(BoardCommand::CarriageReturn));
    squeezed.remove(QLatin1Char(' '));
    return squeezed.endsWith(QLatin1Char(BoardCommand::Prompt));
}

QString CollectScanReply(BoardConsole &console)
{
    // No CR before the command and nothing dropped: the whole list belongs to the reply.
    console.WriteText(QLatin1String(BoardCommand::WebScan) + QLatin1Char(BoardCommand::CarriageReturn));
    const Clock &clock = console.Tool().clock;
    const qint64 deadline = clock.Now() + ScanLimitMs;
    QString reply;
    for (;;) {
        reply += console.Collect(ScanSliceMs);
        if (reply.contains(QLatin1String("ssid:")) && EndsWithPrompt(reply))
            break;
        // A failed scan prints its line at once; the prompt can take seconds more to follow it.
        if (!ScanFailureLine(reply).isEmpty())
            break;
        if (clock.Now() > deadline || console.StopNow())
            break;
    }
    return reply;
}

void LogNetworks(BoardConsole &console, const QVector<FoundNetwork> &networks)
{
    console.LogStep(QString::number(networks.size()) +
                        QStringLiteral(" network(s) found (2.4 GHz only, strongest first)"),
                    NextStep::PickNetwork);
    for (const FoundNetwork &network : networks)
        console.Log(QStringLiteral("  ") + network.ssid + QStringLiteral("   (") +
                    QString::number(network.value) + QStringLiteral(" dBm)"));
}

} // namespace

ScanResult ScanNetworks(BoardConsole &console, const QString &comPort, bool appendToLog)
{
    ScanResult result;
    if (comPort.isEmpty()) {
        console.Tool().reporter.Refuse(QLatin1String(SetupMessageTitle), QLatin1String(ChoosePortFirst),
                                       false);
        result.outcome = Outcome::Refused;
        return result;
    }
    if (appendToLog)
        console.Log(QString());
    else
        console.Tool().reporter.ClearLog();
    console.Log(QStringLiteral("Asking the Pico to scan for Wi-Fi networks on ") + comPort +
                QStringLiteral(" ..."));

    if (!console.Open(comPort, ScanOpenSeconds)) {
        if (console.StopNow()) {
            result.outcome = Outcome::Stopped;
            return result;
        }
        console.ReportOpenFailure(comPort);
        return result;
    }
    const bool prompted = console.CheckPrompt();
    if (console.StopAsked()) {
        console.Close();
        result.outcome = Outcome::Stopped;
        return result;
    }
    if (!prompted) {
        console.Close();
        console.Log(QStringLiteral("No answer from ") + comPort +
                    QStringLiteral(": no Pico prompt (>) came back."));
        return result;
    }
    const QString reply = RemoveCr(CollectScanReply(console));
    console.Close();
    if (console.StopNow()) {
        result.outcome = Outcome::Stopped;
        return result;
    }

    QVector<FoundNetwork> networks = ParseScanReply(reply);
    const QString failure = ScanFailureLine(reply);
    if (networks.isEmpty() && !failure.isEmpty()) {
        console.Log(QStringLiteral("The Pico could not scan for Wi-Fi networks: ") + failure);
        return result;
    }
    if (networks.isEmpty()) {
        console.Log(QStringLiteral("No networks found. Reply from the Pico:"));
        console.Log(reply);
        return result;
    }
    SortNetworks(networks);
    LogNetworks(console, networks);
    result.outcome = Outcome::Done;
    result.networks = networks;
    return result;
}
