#include "link/device_permission.h"
#include "link/platform_port_names.h"
#include "link/system_serial_ports.h"

namespace {

// Serial devices have no fixed names here; the system reports the ones that exist, by path.
// Device names are case-sensitive, so a typed name is used as it stands.
class LinuxPortNames : public PortNames {
public:
    QStringList Candidates() const override { return PortCandidatesFrom(SystemSerialPorts()); }
    QString DevicePath(const QString &portName) const override { return portName; }
    QString Normalise(const QString &portName) const override { return portName; }
    // USB serial devices belong to a group (usually "dialout") that a new user is often not in.
    QString PermissionGroup(const QString &portName) const override { return DeniedDeviceGroup(portName); }
    QString JoinGroupCommand(const QString &group) const override
    {
        return QStringLiteral("sudo usermod -aG ") + group + QStringLiteral(" $USER");
    }
    bool CaseSensitive() const override { return true; }
    UsbVendor Vendor(const QString &portName) const override { return SystemPortVendor(portName); }
    QString UsbSerialNumber(const QString &portName) const override
    {
        return SystemPortSerialNumber(portName);
    }
};

} // namespace

std::unique_ptr<PortNames> CreatePlatformPortNames()
{
    return std::make_unique<LinuxPortNames>();
}
