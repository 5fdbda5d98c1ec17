// Placeholder until the Qt SerialPort device is built.
#include "link/qt_serial_device.h"

std::unique_ptr<SerialDevice> QtSerialDeviceProvider::Open(const QString &, const SerialSettings &)
{
    return nullptr;
}
