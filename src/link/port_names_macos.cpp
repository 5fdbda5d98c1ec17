#include "link/device_permission.h"
#include "link/platform_port_names.h"
#include "link/port_name_order.h"
#include "link/qt_port_names.h"

namespace {

// Serial devices have no fixed names here; the system reports the ones that exist, by path, each
// twice (tty. and cu.), and only the cu. device is offered. Device names are case-sensitive, so a
// typed name is used as it stands.
class MacPortNames : public QtPortNames {
public:
    QStringList Candidates() const override
    {
        return PortCandidatesFrom(KeepCallUpDevices(SystemSerialPorts()));
    }
    QString DevicePath(const QString &portName) const override { return portName; }
    QString Normalise(const QString &portName) const override { return portName; }
    QString PermissionGroup(const QString &portName) const override { return DeniedDeviceGroup(portName); }
    QString JoinGroupCommand(const QString &group) const override
    {
        return QStringLiteral("sudo dseditgroup -o edit -a $USER -t user ") + group;
    }
    bool AlreadyInGroup(const QString &group) const override { return UserListedInGroup(group); }
    QString RootOnlyDeviceAdvice() const override { return QString(); }
    // APFS and HFS+ ignore letter case by default, but /dev is devfs, which does not.
    bool CaseSensitive() const override { return true; }
};

} // namespace

std::unique_ptr<PortNames> CreatePlatformPortNames()
{
    return std::make_unique<MacPortNames>();
}
