/*
 * Carries what identifying a port learned into an install request: IdentifiedBoardOf reduces the
 * identity to four facts, and InstallRequestAfter copies them unchanged beside the port, the pack
 * and the caller's answeredAhead.
 */
#include "chains/identified_install.h"

IdentifiedBoard IdentifiedBoardOf(const PortIdentity &identity)
{
    IdentifiedBoard board;
    board.kind = identity.kind;
    board.holdings = identity.holdings;
    board.wifiConfigured = identity.stored.present;
    board.offNetwork = identity.network.Off();
    return board;
}

InstallRequest InstallRequestAfter(const QString &port, const IdentifiedBoard &board, const PackSource &pack,
                                   bool answeredAhead)
{
    InstallRequest request;
    request.port = port;
    request.boardKind = board.kind;
    request.holdings = board.holdings;
    request.wifiConfigured = board.wifiConfigured;
    request.offNetwork = board.offNetwork;
    request.answeredAhead = answeredAhead;
    request.pack = pack;
    return request;
}
