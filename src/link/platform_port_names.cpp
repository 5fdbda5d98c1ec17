#include "link/platform_port_names.h"

#include <QSerialPortInfo>

namespace {

constexpr int MaxCandidates = 99; // the port list shows at most COM1 to COM99

#ifdef Q_OS_WIN

// COM ports are tried by number; \\.\ lets names past COM9 open too.
class WindowsPortNames : public PortNames {
public:
    QStringList Candidates() const override
    {
        QStringList names;
        for (int n = 1; n <= MaxCandidates; ++n)
            names.append(QStringLiteral("COM%1").arg(n));
        return names;
    }
    QString DevicePath(const QString &portName) const override
    {
        return QStringLiteral("\\\\.\\") + portName;
    }
    QString Normalise(const QString &portName) const override { return portName.toUpper(); }
};

#else

// Serial devices have no fixed names here; the system reports the ones that exist, by path.
// Device names are case-sensitive, so a typed name is used as it stands.
class UnixPortNames : public PortNames {
public:
    QStringList Candidates() const override
    {
        QStringList names;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            names.append(info.systemLocation());
        names.removeDuplicates();
        names = SortPortNamesNaturally(names);
        return names.mid(0, MaxCandidates);
    }
    QString DevicePath(const QString &portName) const override { return portName; }
    QString Normalise(const QString &portName) const override { return portName; }
};

#endif

} // namespace

std::unique_ptr<PortNames> CreatePlatformPortNames()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsPortNames>();
#else
    return std::make_unique<UnixPortNames>();
#endif
}
