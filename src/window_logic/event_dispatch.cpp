#include "window_logic/event_dispatch.h"

#include "window_logic/window_handlers.h"
#include "window_logic/window_session.h"

void RunStartUp(WindowSession &session)
{
    session.window.SetEnabled(ControlId::ButtonInstall, false);
    DetectBoard(session);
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
}

void ShutDown(WindowSession &session)
{
    session.console.port.Close();
}
