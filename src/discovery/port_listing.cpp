#include "discovery/port_listing.h"

#include "foundation/log_pane.h"
#include "foundation/tool_context.h"
#include "link/serial_port_facility.h"

void ListComPorts(ToolContext &ctx)
{
    ctx.window.ClearItems(ControlId::ComboComPort);
    QStringList deniedGroups;
    QStringList deniedPorts;
    const QStringList candidates = ctx.portNames.Candidates().mid(0, 99);
    for (const QString &name : candidates) {
        // Opened and closed at once, nothing sent: a port that opens is free for the tool.
        if (SerialOpen(ctx, ProbePort, ctx.portNames.DevicePath(name), ProbePortSettings())) {
            SerialClose(ctx, ProbePort);
            ctx.window.AddItem(ControlId::ComboComPort, name);
            continue;
        }
        const QString group = ctx.portNames.PermissionGroup(name);
        if (!group.isEmpty()) {
            deniedPorts.append(name);
            if (!deniedGroups.contains(group))
                deniedGroups.append(group);
        }
    }
    if (!ctx.window.Items(ControlId::ComboComPort).isEmpty()) {
        ctx.window.SelectItem(ControlId::ComboComPort, 0);
        return;
    }
    ctx.window.SetText(ControlId::ComboComPort, QString());
    LogLine(ctx, QStringLiteral("No free COM port found. Plug the Pico in, close other terminal programs, "
                                "then press Detect."));
    // On Linux a board that is plugged in but belongs to a group the user is not in looks exactly
    // like no board at all; say which group grants access.
    if (!deniedPorts.isEmpty())
        LogLine(ctx, deniedPorts.join(QStringLiteral(", ")) +
                         QStringLiteral(" cannot be opened: permission denied. Add your user to the group ") +
                         deniedGroups.join(QStringLiteral(" or ")) +
                         QStringLiteral(", log in again, then press Detect."));
}
