#include "discovery/port_listing.h"

#include "foundation/log_text.h"
#include "foundation/tool_context.h"
#include "link/open_failure_text.h"
#include "link/open_wait.h"
#include "link/port_settings.h"

QStringList ListFreePorts(ToolContext &ctx)
{
    QStringList freePorts;
    QStringList deniedPorts;
    QStringList busyPorts;
    const QStringList candidates = ctx.portNames.Candidates().mid(0, MaxPortCandidates);
    for (const QString &name : candidates) {
        // A port that opens is free for the tool; the device closes as it goes out of scope.
        if (ctx.serial.Open(ctx.portNames.DevicePath(name), ProbePortSettings(), WaitForOpen(ctx))) {
            freePorts.append(name);
            continue;
        }
        if (ctx.stop.Now())
            return {};
        const OpenFailure why = ctx.serial.LastOpenFailure();
        // A port whose driver is still opening it would hold up the whole search: it is left.
        if (why == OpenFailure::Stalled)
            LogLine(ctx, name + QStringLiteral(" did not open within %1 s (a Bluetooth port?); skipped")
                                    .arg(OpenStallLimitMs / 1000));
        if (why == OpenFailure::PermissionDenied)
            deniedPorts.append(name);
        else if (why == OpenFailure::Busy)
            busyPorts.append(name);
    }
    if (!freePorts.isEmpty())
        return freePorts;
    LogStep(ctx, QStringLiteral("No free COM port found. Plug the Pico in, close other terminal programs, "),
            NextStep::DetectAgain);
    // On Linux a board that is plugged in but belongs to a group the user is not in looks exactly
    // like no board at all; say which group grants access and how to join it.
    QStringList advice;
    for (const QString &name : deniedPorts) {
        const QString text = OpenFailureAdvice(ctx.portNames, name, OpenFailure::PermissionDenied);
        if (!advice.contains(text))
            advice.append(text);
    }
    if (!deniedPorts.isEmpty())
        LogLine(ctx, deniedPorts.join(QStringLiteral(", ")) + QStringLiteral(" cannot be opened. ") +
                         advice.join(QLatin1Char(' ')));
    if (!busyPorts.isEmpty())
        LogLine(ctx, busyPorts.join(QStringLiteral(", ")) +
                         QStringLiteral(" cannot be opened: another program has it open."));
    return freePorts;
}
