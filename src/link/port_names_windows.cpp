#include "link/platform_port_names.h"
#include "link/qt_port_names.h"

namespace {

// COM ports are tried by number; \\.\ lets names past COM9 open too. Windows device names ignore
// letter case, so a typed name is upper-cased.
class WindowsPortNames : public QtPortNames {
public:
    QStringList Candidates() const override
    {
        QStringList names;
        for (int n = 1; n <= MaxPortCandidates; ++n)
            names.append(QStringLiteral("COM%1").arg(n));
        return names;
    }
    QString DevicePath(const QString &portName) const override
    {
        return QStringLiteral("\\\\.\\") + portName;
    }
    QString Normalise(const QString &portName) const override { return portName.toUpper(); }
    // Windows grants a COM port to any user; an open fails only when another program holds it.
    QString PermissionGroup(const QString &) const override { return QString(); }
    QString JoinGroupCommand(const QString &) const override { return QString(); }
    bool AlreadyInGroup(const QString &) const override { return false; }
    QString RootOnlyDeviceAdvice() const override { return QString(); }
    bool CaseSensitive() const override { return false; }
};

} // namespace

std::unique_ptr<PortNames> CreatePlatformPortNames()
{
    return std::make_unique<WindowsPortNames>();
}
