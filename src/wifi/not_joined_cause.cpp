/*
 * Turns a link status into the reason a join failed: BadAuth, NoNet and NoIp have words of their
 * own, and every other value gets a general phrase ending in its number.
 */
#include "wifi/not_joined_cause.h"

QString NotJoinedCause(WifiLinkStatus status)
{
    switch (status) {
    case WifiLinkStatus::BadAuth:
        return QStringLiteral("the network refused the password");
    case WifiLinkStatus::NoNet:
        return QStringLiteral("no network of that name answered");
    case WifiLinkStatus::NoIp:
        return QStringLiteral("the network's DHCP server did not answer");
    default:
        break;
    }
    return QStringLiteral("the join failed") + WifiStatusNumberText(status);
}

QString WifiStatusNumberText(WifiLinkStatus status)
{
    return QStringLiteral(" (its Wi-Fi status is ") + QString::number(int(status)) + QStringLiteral(")");
}
