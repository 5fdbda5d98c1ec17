#include "discovery/port_listing.h"

#include "foundation/log_pane.h"
#include "foundation/tool_context.h"
#include "link/open_failure_text.h"
#include "link/serial_port_facility.h"

void ListComPorts(ToolContext &ctx)
{
    ctx.window.ClearItems(ControlId::ComboComPort);
    ctx.state.lastProbedPort.clear(); // the port identified last may not be in the new list
    QStringList deniedPorts;
    QStringList busyPorts;
    const QStringList candidates = ctx.portNames.Candidates().mid(0, 99);
    for (const QString &name : candidates) {
        // Opened and closed at once, nothing sent: a port that opens is free for the tool.
        if (SerialOpen(ctx, ProbePort, ctx.portNames.DevicePath(name), ProbePortSettings())) {
            SerialClose(ctx, ProbePort);
            ctx.window.AddItem(ControlId::ComboComPort, name);
            continue;
        }
        const OpenFailure why = SerialOpenFailure(ctx, ProbePort);
        if (why == OpenFailure::PermissionDenied)
            deniedPorts.append(name);
        else if (why == OpenFailure::Busy)
            busyPorts.append(name);
    }
    if (!ctx.window.Items(ControlId::ComboComPort).isEmpty()) {
        ctx.window.SelectItem(ControlId::ComboComPort, 0);
        return;
    }
    ctx.window.SetText(ControlId::ComboComPort, QString());
    LogLine(ctx, QStringLiteral("No free COM port found. Plug the Pico in, close other terminal programs, "
                                "then press Detect."));
    // On Linux a board that is plugged in but belongs to a group the user is not in looks exactly
    // like no board at all; say which group grants access and how to join it.
    QStringList advice;
    for (const QString &name : deniedPorts) {
        const QString text = OpenFailureAdvice(ctx, name, OpenFailure::PermissionDenied);
        if (!advice.contains(text))
            advice.append(text);
    }
    if (!deniedPorts.isEmpty())
        LogLine(ctx, deniedPorts.join(QStringLiteral(", ")) + QStringLiteral(" cannot be opened. ") +
                         advice.join(QLatin1Char(' ')));
    if (!busyPorts.isEmpty())
        LogLine(ctx, busyPorts.join(QStringLiteral(", ")) +
                         QStringLiteral(" cannot be opened: another program has it open."));
}
