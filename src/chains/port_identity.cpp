/*
 * Questions one board in a fixed order, identification first, then its stored settings, network
 * standing and kind, logging along the way; the later steps work from what the identification
 * found.
 */
#include "chains/port_identity.h"

#include "discovery/board_identification.h"
#include "link/board_console.h"

PortIdentity IdentifyOnePort(BoardConsole &console, const QString &portName, const PackSource &pack,
                             BoardDialogue::BreakInWhere where)
{
    PortIdentity identity;
    console.log.Line(QStringLiteral("Reading the settings stored on ") + portName + QStringLiteral(" ..."));
    const Identification found = IdentifyBoard(console, portName, where);
    // Tested before the answer, so that a stop during identification is returned as Stopped and
    // not logged as a port where no Pico answered.
    if (console.StopNow()) {
        identity.outcome = Outcome::Stopped;
        return identity;
    }
    if (!found.answered) {
        if (console.port.LastOpenFailure() != OpenFailure::None)
            ReportOpenFailure(console, portName);
        console.log.Line(QStringLiteral("No Pico answered on ") + portName + QStringLiteral("."));
        // The outcome is still Failed, its default; only the end of the function sets Done.
        return identity;
    }
    identity.stored = ReadStoredSettings(console.Tool(), portName, found.options.wifi);
    identity.network = StandingOf(found.network);
    ReportNetworkStanding(console.Tool(), portName, identity.network);
    const BoardFindings findings = ClassifyBoard(found, InstallFootprint(pack));
    identity.kind = findings.kind;
    identity.holdings = findings.holdings;
    ReportBoardKind(console, portName, findings, found.programWasStopped);
    identity.outcome = Outcome::Done;
    return identity;
}
