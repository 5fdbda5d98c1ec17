/*
 * Runs the window's operations: they take their input from the form and session.state, call the
 * code that talks to the board, and write the results back. Detection flows from the port list
 * through the search and the stored settings to a network scan; a port change takes a similar path
 * for one port. The board's kind, holdings and wifiConfigured stay in session.state for a later
 * install request. Store such results before the busy state ends, because the install control
 * depends on them.
 */
#include "front/board_session.h"

#include "discovery/board_search.h"
#include "discovery/port_listing.h"
#include "foundation/log_pane.h"
#include "front/port_identity.h"
#include "front/window_form.h"
#include "front/window_session.h"
#include "install/install_sequence.h"
#include "wifi/network_scan.h"
#include "wifi/settings_sender.h"
#include "wifi/stored_settings_reader.h"

void ListComPorts(WindowSession &session)
{
    Window &window = session.window;
    window.ClearItems(ControlId::ComboComPort);
    session.state.lastProbedPort.clear(); // the port identified last may not be in the new list
    const QStringList ports = ListFreePorts(session.tool);
    for (const QString &name : ports)
        window.AddItem(ControlId::ComboComPort, name);
    // With no ports the text is cleared as well, so no earlier name is left in the field.
    if (ports.isEmpty())
        window.SetText(ControlId::ComboComPort, QString());
    else
        window.SelectItem(ControlId::ComboComPort, 0);
}

namespace {

// Called before a board is looked for, so a failed attempt leaves no facts about the previous
// board for an install to use.
void ForgetBoard(WindowSession &session)
{
    session.state.boardKind = BoardKind::None;
    session.state.boardHoldings = BoardHoldings();
    session.state.wifiConfigured = false;
}

} // namespace

Outcome DetectBoard(WindowSession &session)
{
    ListComPorts(session);
    return SearchPortsAndScan(session);
}

Outcome SearchPortsAndScan(WindowSession &session)
{
    const QStringList candidates = session.window.Items(ControlId::ComboComPort);
    // Leaving before SetBusy keeps the log and what is known about the board as they were.
    if (candidates.isEmpty())
        return Outcome::Failed;
    SetBusy(session, true);
    session.reporter.ClearLog();
    ForgetBoard(session);
    const BoardSearchResult found =
        SearchForBoard(session.console, candidates, InstallFootprint(session.pack));
    // The form is filled before the busy state ends: INSTALL TIMER depends on what it finds.
    if (found.found) {
        session.window.SelectItem(ControlId::ComboComPort, found.index);
        session.state.lastProbedPort = found.portName;
        session.state.boardKind = found.kind;
        session.state.boardHoldings = found.holdings;
        FillFormFromStored(session, ReadStoredSettings(session.tool, found.portName, found.optionListReply));
    }
    SetBusy(session, false);
    if (session.tool.stop.Requested())
        return Outcome::Stopped; // a close or Ctrl-C during the search: no scan after it
    if (!found.found)
        return Outcome::Failed;
    // The board was found, so a scan that is refused or fails still counts as Done; only a stop
    // changes the outcome.
    return ScanIntoForm(session, true) == Outcome::Stopped ? Outcome::Stopped : Outcome::Done;
}

// Leaves the busy state to its caller, as HandlePortChange shows. On any outcome but Done the
// board stays forgotten and the form is not filled.
Outcome IdentifyPort(WindowSession &session, const QString &portName)
{
    session.reporter.ClearLog();
    ForgetBoard(session);
    const PortIdentity identity = IdentifyOnePort(session.console, portName, session.pack);
    if (identity.outcome == Outcome::Done) {
        FillFormFromStored(session, identity.stored);
        session.state.boardKind = identity.kind;
        session.state.boardHoldings = identity.holdings;
    }
    return identity.outcome;
}

// Returns the list's own spelling: a typed "com3" gives "COM3" where case does not matter, so the
// result can be compared directly with lastProbedPort.
QString ListedPortNamed(const WindowSession &session, const QString &typed)
{
    const Qt::CaseSensitivity cs =
        session.portNames.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const QString &item : session.window.Items(ControlId::ComboComPort)) {
        if (item.compare(typed, cs) == 0)
            return item;
    }
    return QString();
}

void HandlePortChange(WindowSession &session)
{
    // Typing a name that matches no entry, or picking the board already identified, starts nothing.
    // Where device names are case-sensitive (Linux, macOS) "/dev/ttyacm0" is not "/dev/ttyACM0".
    const QString portName = ListedPortNamed(session, session.window.Text(ControlId::ComboComPort));
    if (portName.isEmpty() || portName == session.state.lastProbedPort)
        return;
    // Noted before the attempt, so another change event for the same port does not start again
    // even when no board answered; ListComPorts clears it.
    session.state.lastProbedPort = portName;
    SetBusy(session, true);
    const bool answered = IdentifyPort(session, portName) == Outcome::Done;
    SetBusy(session, false);
    if (answered && !session.tool.stop.Requested())
        ScanIntoForm(session, true);
}

Outcome SendFormSettings(WindowSession &session)
{
    const SettingsForm form = ReadSettingsForm(session);
    // A form that breaks a rule is refused before the controls change.
    if (RefuseBrokenForm(session.reporter, form))
        return Outcome::Refused;
    SetBusy(session, true);
    const SendResult result =
        SendSettings(session.console, form, session.window.IsChecked(ControlId::CheckTcpPorts));
    // The form follows the port the operation ended on, so later operations start from there.
    if (result.port != form.comPort)
        ShowBoardPort(session, result.port);
    // Only ever set here, not cleared: a failed send leaves an earlier true in place.
    if (result.stored)
        session.state.wifiConfigured = true;
    SetBusy(session, false);
    if (session.state.wifiConfigured && session.state.boardKind != BoardKind::HasFiles)
        LogStep(session.tool, QString(), NextStep::InstallAvailable);
    return result.outcome;
}

Outcome InstallFromWindow(WindowSession &session)
{
    InstallRequest request;
    request.port = SelectedPortName(session);
    request.boardKind = session.state.boardKind;
    request.holdings = session.state.boardHoldings;
    request.wifiConfigured = session.state.wifiConfigured;
    request.pack = session.pack;
    SetBusy(session, true);
    const InstallResult result = InstallTimer(session.console, request);
    if (result.port != request.port)
        ShowBoardPort(session, result.port);
    // A running timer means the board now holds files, so the next request carries HasFiles.
    if (result.timerRunning)
        session.state.boardKind = BoardKind::HasFiles;
    SetBusy(session, false);
    return result.outcome;
}

Outcome ScanIntoForm(WindowSession &session, bool appendToLog)
{
    const QString port = SelectedPortName(session);
    // An empty port is still passed to ScanNetworks, but the busy state is left alone.
    if (!port.isEmpty())
        SetBusy(session, true);
    const ScanResult result = ScanNetworks(session.console, port, appendToLog);
    if (result.outcome == Outcome::Done)
        OfferNetworks(session, result.networks);
    if (!port.isEmpty())
        SetBusy(session, false);
    if (result.outcome == Outcome::Done)
        session.window.SetFocus(ControlId::ComboSsid);
    return result.outcome;
}
