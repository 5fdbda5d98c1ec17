/*
 * Turns the cause of a failed open into words: full advice, or the bare next step. Both functions
 * branch on the same causes and ask PortNames for the group and the commands, so the platform's
 * details stay out of the choice made here. For a denied permission the questions are whether
 * there is a group to join, whether the user is already in it, and whether a command does the
 * joining.
 */
#include "link/open_failure_text.h"

#include "link/open_wait.h"

QString OpenFailureAdvice(const PortNames &portNames, const QString &portName, OpenFailure why)
{
    switch (why) {
    case OpenFailure::NoDevice:
        return QStringLiteral("There is no such device: is the Pico plugged in?");
    case OpenFailure::PermissionDenied: {
        const QString group = portNames.PermissionGroup(portName);
        if (group.isEmpty()) {
            // No group may open it (mode 0600 root:root): joining one would change nothing.
            const QString advice = portNames.RootOnlyDeviceAdvice();
            return QStringLiteral("Permission denied: only root can open it.") +
                   (advice.isEmpty() ? QString() : QLatin1Char(' ') + advice);
        }
        // Joined already, in a session that began before: only a new one has the group's rights.
        if (portNames.AlreadyInGroup(group))
            return QStringLiteral("Permission denied: you are in the group ") + group +
                   QStringLiteral(", but this session began before you joined it: log out and in again, or "
                                  "run newgrp ") +
                   group + QStringLiteral(" and start the tool from that shell.");
        const QString command = portNames.JoinGroupCommand(group);
        return QStringLiteral("Permission denied: add your user to the group ") + group +
               (command.isEmpty() ? QString() : QStringLiteral(" (") + command + QStringLiteral(")")) +
               QStringLiteral(", then log out and in again.");
    }
    case OpenFailure::NotSerial:
        return QStringLiteral("It is not a serial device.");
    case OpenFailure::Stalled:
        // Integer division gives whole seconds: 3000 ms shows as 3, and a limit of 2500 would show
        // as 2.
        return QStringLiteral("It did not open within %1 s: its driver is still waiting (a Bluetooth port?).")
            .arg(OpenStallLimitMs / 1000);
    // These causes share the closing question after the switch.
    case OpenFailure::None:
    case OpenFailure::Busy:
    case OpenFailure::Other:
        break;
    }
    return QStringLiteral("Is another program using it?");
}

QString OpenFailureFix(const PortNames &portNames, const QString &portName, OpenFailure why)
{
    switch (why) {
    case OpenFailure::NoDevice:
        return QStringLiteral("plug the Pico in and name its port");
    case OpenFailure::PermissionDenied: {
        const QString group = portNames.PermissionGroup(portName);
        // Tested before the join command, since joining again would not give the running session
        // the group's rights.
        if (!group.isEmpty() && portNames.AlreadyInGroup(group))
            return QStringLiteral("log out and in again, or run newgrp ") + group;
        const QString command = group.isEmpty() ? QString() : portNames.JoinGroupCommand(group);
        // Reached when there is no group to join, or no command for joining it; the full advice
        // then stands in for the step and asks PortNames again.
        if (command.isEmpty())
            return OpenFailureAdvice(portNames, portName, why);
        return command + QStringLiteral(", then log out and in again");
    }
    case OpenFailure::NotSerial:
    case OpenFailure::Stalled:
        return QStringLiteral("name the Pico's serial port instead of ") + portName;
    case OpenFailure::Busy:
        return QStringLiteral("close the program that has ") + portName + QStringLiteral(" open");
    // The empty result tells the caller that there is no step to offer, while OpenFailureAdvice
    // still asks its question here.
    case OpenFailure::None:
    case OpenFailure::Other:
        break;
    }
    return QString();
}
