#pragma once

#include "firmware/network_status_query.h"

#include <QString>
#include <optional>

struct ToolContext;

// Whether a board with Wi-Fi settings stored is on its network, as identification found it.
struct NetworkStanding {
    enum class Place {
        Unknown,    // not asked, no answer, or one the tool does not understand
        OnNetwork,  // joined, with an address of its own
        OffNetwork, // the join failed, for the reason its link status gives
    };
    Place place = Place::Unknown;
    QString address;                              // OnNetwork
    WifiLinkStatus status = WifiLinkStatus::Down; // OffNetwork
    bool Off() const { return place == Place::OffNetwork; }
};

// What the board's answer tells. A join still under way tells nothing yet, and neither does a link up
// without an address a host can have: nothing is claimed that the board did not say.
NetworkStanding StandingOf(const std::optional<NetworkStateReading> &reading);
// The log's line about it, after the one about the settings stored there; none when it is unknown.
void ReportNetworkStanding(ToolContext &ctx, const QString &portName, const NetworkStanding &standing);
