#pragma once

#include "seams/port_names.h"

// The ports a benchmark gives the tool: device paths used as they stand, or none at all.
class FixedPortNames : public PortNames {
public:
    explicit FixedPortNames(QStringList names) : names_(std::move(names)) {}
    QStringList Candidates() const override { return names_; }
    QString DevicePath(const QString &portName) const override { return portName; }
    QString Normalise(const QString &portName) const override { return portName; }
    QString PermissionGroup(const QString &) const override { return QString(); } // nobody is refused
    QString JoinGroupCommand(const QString &) const override { return QString(); }
    bool AlreadyInGroup(const QString &) const override { return false; }
    QString RootOnlyDeviceAdvice() const override { return QString(); }
    bool CaseSensitive() const override { return true; }
    // Ptys and typed paths carry no USB descriptor.
    UsbVendor Vendor(const QString &) const override { return UsbVendor::Unknown; }
    QString UsbSerialNumber(const QString &) const override { return QString(); }

private:
    QStringList names_;
};
