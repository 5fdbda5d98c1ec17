/*
 * Chains the board search, the readings from the board found and the network scan into one
 * Detection, passing the found port from step to step.
 */
#include "chains/detect_and_scan.h"

#include "link/board_console.h"

Detection DetectAndScan(BoardConsole &console, const QStringList &candidates, const PackSource &pack)
{
    Detection detection;
    detection.found = SearchForBoard(console, candidates, InstallFootprint(pack));
    if (detection.found.found) {
        const QString &port = detection.found.portName;
        detection.stored = ReadStoredSettings(console.Tool(), port, detection.found.storedWifi);
        detection.network = StandingOf(detection.found.network);
        ReportNetworkStanding(console.Tool(), port, detection.network);
    }
    // Checked after the readings, so a stopped result still carries the board that was found.
    if (console.StopAsked()) {
        detection.outcome = Outcome::Stopped; // a close or Ctrl-C during the search: no scan after it
        return detection;
    }
    // The outcome keeps its initial Failed here.
    if (!detection.found.found)
        return detection;
    detection.scan = ScanFoundBoard(console, detection.found.portName);
    detection.outcome = AfterScan(detection.scan.outcome);
    return detection;
}

ScanResult ScanFoundBoard(BoardConsole &console, const QString &portName)
{
    console.log.Line(QString());
    return ScanNetworks(console, portName);
}

Outcome AfterScan(Outcome scanned)
{
    // A Failed scan also gives Done, because the board itself was found.
    return scanned == Outcome::Stopped ? Outcome::Stopped : Outcome::Done;
}
