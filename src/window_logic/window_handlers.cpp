#include "window_logic/window_handlers.h"

#include "chains/detect_and_scan.h"
#include "chains/identified_install.h"
#include "chains/port_identity.h"
#include "chains/send_and_page_check.h"
#include "discovery/port_listing.h"
#include "foundation/log_text.h"
#include "install/install_sequence.h"
#include "wifi/network_scan.h"
#include "wifi/settings_sender.h"
#include "wifi/stored_settings_reader.h"
#include "window_logic/install_close_question.h"
#include "window_logic/window_form.h"
#include "window_logic/window_session.h"

void ListComPorts(WindowSession &session)
{
    Window &window = session.window;
    window.ClearItems(ControlId::ComboComPort);
    session.state.lastProbedPort.clear(); // the port identified last may not be in the new list
    const QStringList ports = ListFreePorts(session.tool);
    for (const QString &name : ports)
        window.AddItem(ControlId::ComboComPort, name);
    if (ports.isEmpty())
        window.SetText(ControlId::ComboComPort, QString());
    else
        window.SelectItem(ControlId::ComboComPort, 0);
    session.state.portShownByTool = ports.isEmpty() ? QString() : ports.first();
}

namespace {

void ForgetBoard(WindowSession &session)
{
    session.state.lastProbedPort.clear();
    session.state.probedUsbSerial.clear();
    session.state.boardKind = BoardKind::None;
    session.state.boardHoldings = BoardHoldings();
    session.state.wifiConfigured = false;
    session.state.offNetwork = false;
}

void RememberBoard(WindowSession &session, const QString &portName, BoardKind kind,
                   const BoardHoldings &holdings, const NetworkStanding &network)
{
    session.state.lastProbedPort = portName;
    session.state.probedUsbSerial = session.portNames.UsbSerialNumber(portName);
    session.state.boardKind = kind;
    session.state.boardHoldings = holdings;
    session.state.offNetwork = network.Off();
}

// The port in the box when the user typed or picked it there, else empty.
QString PortNamedByUser(const WindowSession &session)
{
    const QString port = SelectedPortName(session);
    return port == session.state.portShownByTool ? QString() : port;
}

// The networks a scan found into the SSID list.
void ShowScan(WindowSession &session, const ScanResult &scan)
{
    if (scan.outcome == Outcome::Done)
        OfferNetworks(session, scan.networks);
}

// The focus on the SSID list once it offers networks (after the busy state, which moves it).
void FocusNetworks(WindowSession &session, const ScanResult &scan)
{
    if (scan.outcome == Outcome::Done)
        session.window.SetFocus(ControlId::ComboSsid);
}

// WEB SCAN on the port in the box by `scan` (one of its own, or the one after a board was found), the
// networks into the SSID list.
template <typename Scan> Outcome ScanSelectedPort(WindowSession &session, Scan scan)
{
    const QString port = SelectedPortName(session);
    if (!port.isEmpty())
        SetBusy(session, true);
    const ScanResult result = scan(session.console, port);
    ShowScan(session, result);
    if (!port.isEmpty())
        SetBusy(session, false);
    FocusNetworks(session, result);
    return result.outcome;
}

// With several boards found, the window still works on one (selected in the port box, which offers
// every listed port, theirs among them): the log lists them all below what Detect said, so the user
// can pick another.
void ListBoardsFound(WindowSession &session, const BoardSearchResult &found)
{
    if (found.boards.size() < 2)
        return;
    LogLine(session.tool, QString());
    LogLine(session.tool, QStringLiteral("Picos found:"));
    for (const FoundBoard &board : found.boards)
        LogLine(session.tool,
                QStringLiteral("  ") + board.portName + QStringLiteral(": ") + BoardKindName(board.kind));
}

// Tells where a Detect after the session's first search starts, in a log that would otherwise show
// the same lines as the last one.
void LogSearchingAgain(WindowSession &session, bool again)
{
    if (again)
        LogLine(session.tool, QStringLiteral("Searching the ports again ..."));
}

// Identifies the board on the port (in a new log, which `again` opens with the line of a repeated
// Detect) and scans for networks when one answered there.
Outcome IdentifyAndScan(WindowSession &session, const QString &portName, bool again = false)
{
    SetBusy(session, true);
    session.reporter.ClearLog();
    LogSearchingAgain(session, again);
    const Outcome identified = IdentifyInLog(session, portName);
    SetBusy(session, false);
    if (session.tool.stop.Requested())
        return Outcome::Stopped;
    if (identified != Outcome::Done)
        return identified;
    return AfterScan(ScanFoundIntoForm(session));
}

} // namespace

bool IdentificationHolds(const WindowSession &session, const QString &portName)
{
    const AppState &state = session.state;
    return !portName.isEmpty() && portName == state.lastProbedPort && state.boardKind != BoardKind::None &&
           session.portNames.UsbSerialNumber(portName) == state.probedUsbSerial;
}

Outcome DetectBoard(WindowSession &session)
{
    const bool again = session.state.searchedOnce;
    session.state.searchedOnce = true;
    const QString named = PortNamedByUser(session);
    if (named.isEmpty()) {
        // A listing that finds no port adds its lines to the log; one that finds ports is followed by
        // the search in a new log.
        LogSearchingAgain(session, again);
        ListComPorts(session);
        if (session.window.Items(ControlId::ComboComPort).isEmpty())
            return Outcome::Failed;
        session.reporter.ClearLog();
        LogSearchingAgain(session, again);
        return SearchPortsAndScan(session, false);
    }
    const Outcome there = IdentifyAndScan(session, named, again);
    if (there != Outcome::Failed)
        return there;
    // No board answered on the named port: every listed port next, below what was said of it.
    ListComPorts(session);
    const Outcome listed = SearchPortsAndScan(session, false);
    if (listed == Outcome::Failed)
        session.window.SetText(ControlId::ComboComPort, named); // the name stays as the user typed it
    return listed;
}

Outcome SearchPortsAndScan(WindowSession &session, bool clearLog)
{
    const QStringList candidates = session.window.Items(ControlId::ComboComPort);
    if (candidates.isEmpty())
        return Outcome::Failed;
    SetBusy(session, true);
    if (clearLog)
        session.reporter.ClearLog();
    ForgetBoard(session);
    const Detection detection = DetectAndScan(session.console, candidates, session.pack);
    HidePassword(session);
    const BoardSearchResult &found = detection.found;
    // The form is filled before the busy state ends: INSTALL TIMER depends on what it finds.
    if (found.found) {
        session.window.SelectItem(ControlId::ComboComPort, found.index);
        session.state.portShownByTool = found.portName;
        RememberBoard(session, found.portName, found.kind, found.holdings, detection.network);
        FillFormFromStored(session, detection.stored);
    }
    ShowScan(session, detection.scan);
    ListBoardsFound(session, found);
    SetBusy(session, false);
    FocusNetworks(session, detection.scan);
    return detection.outcome;
}

Outcome IdentifyPort(WindowSession &session, const QString &portName)
{
    session.reporter.ClearLog();
    return IdentifyInLog(session, portName);
}

Outcome IdentifyInLog(WindowSession &session, const QString &portName)
{
    ForgetBoard(session);
    const PortIdentity identity = IdentifyOnePort(session.console, portName, session.pack);
    HidePassword(session);
    if (identity.outcome == Outcome::Done) {
        FillFormFromStored(session, identity.stored);
        RememberBoard(session, portName, identity.kind, identity.holdings, identity.network);
    }
    return identity.outcome;
}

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
    // Picking the board already identified starts nothing; any other pick identifies the board there.
    // Where device names are case-sensitive (Linux, macOS) "/dev/ttyacm0" is not "/dev/ttyACM0".
    const QString portName = ListedPortNamed(session, session.window.Text(ControlId::ComboComPort));
    if (portName.isEmpty() || IdentificationHolds(session, portName))
        return;
    IdentifyAndScan(session, portName);
}

Outcome SendFormSettings(WindowSession &session)
{
    const SettingsForm form = ReadSettingsForm(session);
    // A form that breaks a rule is refused before the controls change; the field it is about gets
    // the focus.
    const SettingsProblem broken = RefuseBrokenForm(session.reporter, form);
    if (broken.Broken()) {
        FocusRefusedField(session, broken.field);
        return Outcome::Refused;
    }
    SetBusy(session, true);
    // What the window knew of a board is about the one identified; settings sent to another port
    // tell nothing of what is on it.
    const bool identified = IdentificationHolds(session, form.comPort);
    if (!identified)
        ForgetBoard(session);
    const SendResult result = SendAndCheckTimerPage(
        session.console, SendRequest{form, session.window.IsChecked(ControlId::CheckTcpPorts)});
    if (result.port != form.comPort) {
        ShowBoardPort(session, result.port);
        if (identified)
            session.state.lastProbedPort = result.port; // the same board, back under another name
    }
    // Only settings the board joined with (or whose join its firmware cannot tell) make the timer
    // worth installing; stored settings that did not join replace any that worked before.
    // The join check is the newer word on whether the board is on the network.
    if (result.outcome == Outcome::Done) {
        session.state.wifiConfigured = true;
        session.state.offNetwork = false;
    } else if (result.stored) {
        session.state.wifiConfigured = false;
        session.state.offNetwork = true;
    }
    SetBusy(session, false);
    if (InstallAllowed(session.state.boardKind, result.outcome == Outcome::Done))
        LogStep(session.tool, QString(), NextStep::InstallAvailable);
    return result.outcome;
}

Outcome InstallFromWindow(WindowSession &session)
{
    const QString port = SelectedPortName(session);
    SetBusy(session, true);
    // The install goes only to a board identified on this port since it was chosen or typed there;
    // any other is identified first, and its question is the one for what was found.
    if (!port.isEmpty() && !IdentificationHolds(session, port)) {
        const Outcome identified = IdentifyPort(session, port);
        if (identified != Outcome::Done || session.tool.stop.Requested()) {
            SetBusy(session, false);
            return session.tool.stop.Requested() ? Outcome::Stopped : identified;
        }
    }
    const AppState &state = session.state;
    const InstallRequest request = InstallRequestAfter(
        port, {state.boardKind, state.boardHoldings, state.wifiConfigured, state.offNetwork}, session.pack);
    const InstallResult result = [&] {
        const InstallCloseQuestion asking(session.window);
        return InstallTimer(session.console, request);
    }();
    if (result.port != request.port) {
        ShowBoardPort(session, result.port);
        session.state.lastProbedPort = result.port;
    }
    // The timer is installed now; what the board holds has changed, so another install identifies it
    // first and asks the question for an installed timer.
    if (result.timerRunning) {
        session.state.boardKind = BoardKind::Installed;
        session.state.lastProbedPort.clear();
    }
    SetBusy(session, false);
    return result.outcome;
}

Outcome ScanIntoForm(WindowSession &session)
{
    return ScanSelectedPort(session, [](BoardConsole &console, const QString &port) {
        // A scan of its own starts a new log; with no port there is only the refusal.
        if (!port.isEmpty())
            console.Tool().reporter.ClearLog();
        return ScanNetworks(console, port);
    });
}

Outcome ScanFoundIntoForm(WindowSession &session)
{
    return ScanSelectedPort(session, ScanFoundBoard);
}
