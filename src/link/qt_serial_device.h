#pragma once

#include "seams/serial_device.h"

// Real serial ports through Qt SerialPort. Works without a running event loop: every wait is one
// of QSerialPort's blocking waits.
class QtSerialDeviceProvider : public SerialDeviceProvider {
public:
    std::unique_ptr<SerialDevice> Open(const QString &deviceName, const SerialSettings &settings) override;
};
