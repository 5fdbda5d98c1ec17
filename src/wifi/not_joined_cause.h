#pragma once

#include "firmware/network_status_query.h"

#include <QString>

// Why a board with Wi-Fi settings stored is not on its network, as its link status names it: the
// words of the send's join check and of identification alike.
QString NotJoinedCause(WifiLinkStatus status);
// " (its Wi-Fi status is N)": a status that names no cause is given as its number.
QString WifiStatusNumberText(WifiLinkStatus status);
