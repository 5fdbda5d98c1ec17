#pragma once

#include "seams/serial_device.h"

#include <QSerialPort>

// Real serial ports through Qt SerialPort. Works without a running event loop: every wait is one
// of QSerialPort's blocking waits, on the port's own thread.
class QtSerialDeviceProvider : public SerialDeviceProvider {
public:
    // Each port has a thread of its own (PortThread), on which its open and every call run: a
    // driver that stalls holds up only that thread.
    std::unique_ptr<SerialDevice> Open(const QString &deviceName, const SerialSettings &settings,
                                       const OpenWait &wait = OpenWait()) override;
    OpenFailure LastOpenFailure() const override { return lastFailure_; }

private:
    OpenFailure lastFailure_ = OpenFailure::None;
};

// What is known about a device that did not open. Qt reports EACCES, EBUSY and its own lock file
// alike as PermissionError, so the device's owner and mode tell "not allowed" from "in use".
struct OpenFailureFacts {
    bool exists = true;          // the path names something
    bool characterDevice = true; // and that something is a character device
    bool modeDenies = false;     // its owner, group and mode keep this user from reading and writing
    QSerialPort::SerialPortError qtError = QSerialPort::NoError;
    bool lockRefused = false; // it opened, but another handle holds our lock on it
    // The system lists a serial port by this name (on Windows, whose list holds only ports whose
    // device is present); true where that is not asked.
    bool listed = true;
};
OpenFailure ClassifyOpenFailure(const OpenFailureFacts &facts);
