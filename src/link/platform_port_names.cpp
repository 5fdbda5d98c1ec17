// Placeholder until the port names of each platform are built.
#include "link/platform_port_names.h"

namespace {
class NoPortNames : public PortNames {
public:
    QStringList Candidates() const override { return {}; }
    QString DevicePath(const QString &portName) const override { return portName; }
    QString Normalise(const QString &portName) const override { return portName; }
};
} // namespace

std::unique_ptr<PortNames> CreatePlatformPortNames()
{
    return std::make_unique<NoPortNames>();
}
