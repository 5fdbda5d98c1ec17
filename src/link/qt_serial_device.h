#pragma once

#include "seams/serial_device.h"

// Real serial ports through Qt SerialPort.
class QtSerialDeviceProvider : public SerialDeviceProvider {
public:
    std::unique_ptr<SerialDevice> Open(const QString &deviceName, const SerialSettings &settings) override;
};
