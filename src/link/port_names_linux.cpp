#include "link/device_permission.h"
#include "link/platform_port_names.h"
#include "link/port_name_order.h"
#include "link/qt_port_names.h"

namespace {

// Serial devices have no fixed names here; the system reports the ones that exist, by path.
// Device names are case-sensitive, so a typed name is used as it stands.
class LinuxPortNames : public QtPortNames {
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
    // udev sets a device's owner, group and mode each time it appears, so a chmod does not last.
    bool AlreadyInGroup(const QString &group) const override { return UserListedInGroup(group); }
    QString RootOnlyDeviceAdvice() const override
    {
        return QStringLiteral(
            "A udev rule gives it to the group dialout: put the line SUBSYSTEM==\"tty\", "
            "ATTRS{idVendor}==\"2e8a\", MODE=\"0660\", GROUP=\"dialout\" in a file in /etc/udev/rules.d "
            "(such as 99-pico.rules), unplug the Pico and plug it in again, add your user to dialout "
            "(sudo usermod -aG dialout $USER), then log out and in again.");
    }
    bool CaseSensitive() const override { return true; }
};

} // namespace

std::unique_ptr<PortNames> CreatePlatformPortNames()
{
    return std::make_unique<LinuxPortNames>();
}
