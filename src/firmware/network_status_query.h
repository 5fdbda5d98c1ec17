#pragma once

#include "link/board_dialogue.h"

#include <QString>
#include <optional>

// The Wi-Fi driver's link status of the board's network interface, as MM.INFO(TCPIP STATUS) gives
// it; another number the driver may give is kept as it is.
enum class WifiLinkStatus : int {
    BadAuth = -3, // the network refused the password
    NoNet = -2,   // no network of that name answered
    Fail = -1,    // the join failed otherwise
    Down = 0,     // not joined, nor trying
    Joining = 1,  // an attempt under way
    NoIp = 2,     // joined, but no address from DHCP
    Up = 3,       // joined, with an address
};

// The link status in the reply to LinkStatusCommand (echo and prompt included): the last number on
// the first line after the echo that ends in one (stray bytes may stand before it); none when no line
// does.
std::optional<WifiLinkStatus> ReadLinkStatus(const QString &reply);
// Asks a board at its prompt for its link status (ReadLinkStatus). Refused, with the board's error
// line, on firmware without Wi-Fi status in MM.INFO.
BoardResult<std::optional<WifiLinkStatus>> LinkStatus(BoardDialogue &dialogue);
// The command LinkStatus types, for the log's words about it.
extern const QLatin1String LinkStatusCommand;

// The address in the reply to the IP address command (echo and prompt included): the first line
// after the echo, trimmed, as the board printed it (an error line on firmware without Wi-Fi, which
// is no address); empty when none.
QString ReadIpAddress(const QString &reply);
// Asks a board at its prompt for the address on its network interface (ReadIpAddress): "0.0.0.0"
// until it has joined, but a static address shows before the join and whether or not it worked.
BoardResult<QString> IpAddress(BoardDialogue &dialogue);

// What a board says of its place on the network in the reply to NetworkStateCommand: its link status
// (ReadLinkStatus's line form) on the first line after the echo and the address on its interface on
// the next, as printed. Not understood (status none, address empty) when the lines are not those two.
struct NetworkStateReading {
    std::optional<WifiLinkStatus> status;
    QString address;
    bool Understood() const { return status.has_value(); }
};
NetworkStateReading ReadNetworkState(const QString &reply);
// Asks a board at its prompt for its link status and its address on one line: the two queries
// above joined by ":". Refused, with the board's error line, on firmware without Wi-Fi in MM.INFO.
BoardResult<NetworkStateReading> NetworkState(BoardDialogue &dialogue);
// The line NetworkState types.
extern const QString NetworkStateCommand;
