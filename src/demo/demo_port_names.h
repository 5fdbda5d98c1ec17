#pragma once

#include "seams/port_names.h"

// The port names of the demo: the simulated boards' names, opened by those same names.
class DemoPortNames : public PortNames {
public:
    QStringList Candidates() const override;
    QString DevicePath(const QString &portName) const override { return portName; }
    QString Normalise(const QString &portName) const override { return portName.toUpper(); }
    QString JoinGroupCommand(const QString &) const override { return QString(); }
    bool AlreadyInGroup(const QString &) const override { return false; }
    QString RootOnlyDeviceAdvice() const override { return QString(); }
    bool CaseSensitive() const override { return false; }
    QString PermissionGroup(const QString &) const override { return QString(); }       // nobody is refused
    UsbVendor Vendor(const QString &) const override { return UsbVendor::RaspberryPi; } // all simulated Picos
    QString UsbSerialNumber(const QString &) const override { return QString(); } // demo boards stay put
};
