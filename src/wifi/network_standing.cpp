/*
 * Turns a reading of the board's network state into a standing, and a standing into at most one
 * log line. StandingOf names a place only when the reading settles it; otherwise it returns the
 * standing as constructed. ReportNetworkStanding writes nothing for Unknown, so an unsettled state
 * makes no claim in the log.
 */
#include "wifi/network_standing.h"

#include "foundation/log_text.h"
#include "foundation/text_rules.h"
#include "wifi/not_joined_cause.h"
#include "wifi/settings_validation.h"

NetworkStanding StandingOf(const std::optional<NetworkStateReading> &reading)
{
    NetworkStanding standing;
    // This check must stay ahead of the status, which is dereferenced without a further test.
    if (!reading || !reading->Understood())
        return standing;
    const WifiLinkStatus status = *reading->status;
    // Joining is still in progress, so it counts neither as on the network nor as off it.
    if (status == WifiLinkStatus::Joining)
        return standing;
    if (status == WifiLinkStatus::Up) {
        // An address no host has (0.0.0.0, DHCP not yet answered) is no address to name.
        if (IsUnicastAddress(ParseDottedQuad(reading->address))) {
            standing.place = NetworkStanding::Place::OnNetwork;
            standing.address = CanonicalAddress(reading->address);
        }
        return standing;
    }
    // Every status other than Joining and Up ends here; it is kept because NotJoinedCause words
    // the reason from it.
    standing.place = NetworkStanding::Place::OffNetwork;
    standing.status = status;
    return standing;
}

void ReportNetworkStanding(ToolContext &ctx, const QString &portName, const NetworkStanding &standing)
{
    switch (standing.place) {
    case NetworkStanding::Place::OnNetwork:
        LogLine(ctx, portName + QStringLiteral(": on the Wi-Fi network as ") + standing.address +
                         QStringLiteral("."));
        return;
    case NetworkStanding::Place::OffNetwork:
        LogLine(ctx,
                portName +
                    QStringLiteral(": the Wi-Fi settings are stored, but the Pico is not on the network: ") +
                    NotJoinedCause(standing.status) + QStringLiteral("."));
        return;
    case NetworkStanding::Place::Unknown:
        return;
    }
}
