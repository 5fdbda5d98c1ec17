#include "window_logic/event_dispatch.h"

#include "chains/board_as_found.h"
#include "window_logic/window_form.h"
#include "window_logic/window_handlers.h"
#include "window_logic/window_session.h"

namespace {

// What an operation stopped to read a board is started again before the window is free, still busy.
void StartStoppedProgramsWhileBusy(WindowSession &session)
{
    if (!session.console.dialogue.StoppedPrograms())
        return;
    // After Stop, or a close, the board is left as it is: the next operation does not start it either.
    if (session.tool.stop.Requested()) {
        session.console.dialogue.TakeStoppedPrograms();
        return;
    }
    SetBusy(session, true);
    StartStoppedProgramsAgain(session.console);
    SetBusy(session, false);
}

} // namespace

void RunStartUp(WindowSession &session)
{
    session.window.SetEnabled(ControlId::ButtonInstall, false);
    DetectBoard(session);
    StartStoppedProgramsWhileBusy(session);
    session.window.SetFocus(ControlId::FieldPassword);
}

void DispatchControlEvent(WindowSession &session, ControlId id, bool isChange)
{
    switch (id) {
    case ControlId::ButtonSend:
        SendFormSettings(session);
        break;
    case ControlId::ButtonInstall:
        InstallFromWindow(session);
        break;
    case ControlId::ButtonScan:
        ScanIntoForm(session);
        break;
    case ControlId::ButtonDetect:
        DetectBoard(session);
        break;
    case ControlId::ComboComPort:
        if (isChange)
            HandlePortChange(session);
        break;
    default:
        break;
    }
    StartStoppedProgramsWhileBusy(session);
}

void ShutDown(WindowSession &session)
{
    session.console.port.Close();
}
