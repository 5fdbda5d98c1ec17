#pragma once

#include <QString>
#include <functional>
#include <memory>

enum class SerialLine { Dtr, Rts };

// The framing is always 8 data bits, no parity, one stop bit and no flow control (the console of
// MMBasic on the Pico's USB port): only the speed and the queue sizes differ between opens. The
// values the tool opens with are in link/port_settings.h.
struct SerialSettings {
    qint32 baud = 0;
    int inputQueue = 0;
};

// One open connection to a serial device. Implemented over Qt SerialPort for real ports and by the
// simulated board's in-process port; the board console (link) owns one and talks through it.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Count of received bytes not yet read; 0 once the device has gone away.
    virtual qint64 BytesWaiting() = 0;
    // Never blocks: callers ask for no more than BytesWaiting reported.
    virtual qint64 Read(char *buffer, qint64 count) = 0;
    // Returns the count actually written; a write takes at most 10 ms + 100 ms per byte.
    virtual qint64 Write(const char *buffer, qint64 count) = 0;
    virtual void SetLine(SerialLine line, bool on) = 0;
    // Pauses up to `milliseconds`, returning early once input is waiting.
    virtual void WaitForInput(qint64 milliseconds) = 0;
    // The device has gone away under this connection (a USB board that restarted, the far end of a
    // pty closed); it stays gone until the connection is closed and the device opened again.
    virtual bool Gone() const { return false; }
};

// Why a device did not open. Each calls for a different fix from the user, so each is told apart.
enum class OpenFailure {
    None,             // the last open succeeded
    NoDevice,         // nothing by that name: unplugged, or a board that is restarting
    PermissionDenied, // it exists, but this user may not read and write it
    Busy,             // another program (or another handle of ours) has it open
    NotSerial,        // it exists but is no serial device (a directory, a plain file)
    Stalled,          // its driver was still opening it when the wait for it ended (a Bluetooth port)
    Other,
};

// Called again and again while an open takes its time (a Bluetooth port's driver waits for its far
// device before the open returns), each call a short pause that keeps the front end alive; false
// gives the open up, which then fails as Stalled.
using OpenWait = std::function<bool()>;

// Opens devices by name, exclusively: a second open of a device that is held fails.
class SerialDeviceProvider {
public:
    virtual ~SerialDeviceProvider() = default;
    // nullptr when the device does not exist or cannot be opened; nothing stays open then. An open
    // that has not ended at once is waited for through `wait`.
    virtual std::unique_ptr<SerialDevice> Open(const QString &deviceName, const SerialSettings &settings,
                                               const OpenWait &wait = OpenWait()) = 0;
    // Why the last Open returned nullptr; None after one that succeeded.
    virtual OpenFailure LastOpenFailure() const = 0;
};
