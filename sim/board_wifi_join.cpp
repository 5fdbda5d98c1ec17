// The boot's Wi-Fi join, as the firmware does it before its first prompt: with an SSID stored it prints
// "<server name> connecting to WiFi...", waits in the Wi-Fi driver's connect call (up to 30 s, reading
// nothing from the console), prints "Connected <address>" or "failed to connect.", and never tries again.
// MM.INFO(IP ADDRESS), (TCPIP STATUS) and (WIFI STATUS) answer from how that join went.
#include "sim/simulated_board.h"

#include <algorithm>

namespace {
// The Wi-Fi driver's link states, as MM.INFO prints them.
constexpr int LinkDown = 0;
constexpr int LinkJoin = 1; // associated (WIFI STATUS), or still joining (TCPIP STATUS)
constexpr int LinkNoIp = 2;
constexpr int LinkUp = 3;
constexpr int LinkFail = -1;
constexpr int LinkNoNetwork = -2;
constexpr int LinkBadAuth = -3;
} // namespace

SimulatedBoard::JoinOutcome SimulatedBoard::JoinOutcomeFor(const WifiSettings &wifi) const
{
    if (wifi.ssid.isEmpty())
        return JoinOutcome::NoSettings;
    // The radio compares bytes: the settings hold them one character each, the knobs hold text.
    const auto bytesOf = [](const QString &text) { return QString::fromLatin1(text.toUtf8()); };
    const auto network = std::find_if(knobs.joinable.begin(), knobs.joinable.end(),
                                      [&](const auto &entry) { return bytesOf(entry.first) == wifi.ssid; });
    if (network == knobs.joinable.end())
        return JoinOutcome::NoNetwork;
    // The firmware joins with WPA2 when a password is stored and open without one: a network of the
    // other kind is pruned, as one out of reach.
    if (network->second.isEmpty() != wifi.password.isEmpty())
        return JoinOutcome::NoNetwork;
    if (bytesOf(network->second) != wifi.password)
        return JoinOutcome::Refused;
    if (!knobs.dhcpAnswers && wifi.ipAddress.isEmpty())
        return JoinOutcome::NoAddress;
    return JoinOutcome::Connected;
}

SimulatedBoard::Join SimulatedBoard::CurrentJoin() const
{
    if (join_.sinceBoot)
        return join_;
    // Not restarted since it was made: the settings it holds now were joined with long ago.
    Join settled;
    settled.endsAt = bootAt_;
    if (HasWifiSettings()) {
        settled.outcome = JoinOutcomeFor(*options.wifi);
        settled.staticAddress = options.wifi->ipAddress;
    }
    return settled;
}

void SimulatedBoard::StartJoin()
{
    join_ = Join();
    join_.sinceBoot = true;
    join_.endsAt = at_;
    if (!HasWifiSettings())
        return;
    const WifiSettings &wifi = *options.wifi;
    join_.outcome = JoinOutcomeFor(wifi);
    join_.staticAddress = wifi.ipAddress;
    switch (join_.outcome) {
    case JoinOutcome::NoSettings:
        return;
    case JoinOutcome::Connected:
        join_.endsAt += knobs.joinConnectsMs - (wifi.ipAddress.isEmpty() ? 0 : knobs.dhcpMs);
        break;
    case JoinOutcome::Refused:
        join_.endsAt += knobs.joinRefusedMs;
        break;
    case JoinOutcome::NoNetwork:
    case JoinOutcome::NoAddress:
        join_.endsAt += knobs.connectTimeoutMs;
        break;
    }
    // An empty server name leaves the line starting with its space.
    Emit((StoredServerName(wifi) + " connecting to WiFi...\r\n").toLatin1());
    state_ = State::Starting;
    due_[JoinDone] = join_.endsAt;
}

void SimulatedBoard::FinishJoin()
{
    if (join_.outcome == JoinOutcome::Connected)
        Emit(("Connected " + IpAddressText() + "\r\n").toLatin1());
    else
        Emit("failed to connect.\r\n");
    state_ = State::Prompt;
    ++stateVersion_;
    FinishBoot();
    ProcessPendingInput();
}

// The interface has a static address from the moment the join starts; a DHCP address once joined.
QString SimulatedBoard::IpAddressText() const
{
    const Join join = CurrentJoin();
    if (join.outcome == JoinOutcome::NoSettings)
        return "0.0.0.0";
    if (!join.staticAddress.isEmpty())
        return AddressAsPrinted(join.staticAddress);
    if (join.outcome == JoinOutcome::Connected && at_ >= join.endsAt)
        return knobs.dhcpAddress;
    return "0.0.0.0";
}

// The interface's state while its link is up (3, or 2 without an address); otherwise the driver's
// join state.
int SimulatedBoard::TcpipStatus() const
{
    const Join join = CurrentJoin();
    if (join.outcome == JoinOutcome::NoSettings)
        return LinkDown;
    if (at_ < join.endsAt)
        return LinkJoin;
    switch (join.outcome) {
    case JoinOutcome::NoSettings:
        return LinkDown;
    case JoinOutcome::Connected:
        return LinkUp;
    case JoinOutcome::Refused:
        return LinkBadAuth;
    case JoinOutcome::NoAddress:
        return LinkNoIp;
    case JoinOutcome::NoNetwork:
        // The driver keeps joining after the firmware gave up, until that attempt reports no network.
        return at_ < join.endsAt + knobs.noNetworkSettlesMs ? LinkJoin : LinkNoNetwork;
    }
    return LinkDown;
}

// The driver's join state when it is a failure; associated (1) when joined; otherwise the failure the
// firmware noted when its connect call gave up (-1 for a time-out, -3 for a refused password).
int SimulatedBoard::WifiStatus() const
{
    const Join join = CurrentJoin();
    if (join.outcome == JoinOutcome::NoSettings)
        return LinkDown;
    if (at_ < join.endsAt)
        return LinkJoin;
    switch (join.outcome) {
    case JoinOutcome::NoSettings:
        return LinkDown;
    case JoinOutcome::Connected:
        return LinkJoin;
    case JoinOutcome::Refused:
        return LinkBadAuth;
    case JoinOutcome::NoAddress:
        return LinkFail;
    case JoinOutcome::NoNetwork:
        return at_ < join.endsAt + knobs.noNetworkSettlesMs ? LinkFail : LinkNoNetwork;
    }
    return LinkDown;
}
