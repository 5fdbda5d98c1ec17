#pragma once

#include <QString>
#include <QStringList>

// What the USB descriptor of a port says about the device behind it. A Pico W running MMBasic
// shows as vendor 0x2E8A (Raspberry Pi); Bluetooth serial ports, a motherboard's ttyS0 or a
// USB-serial adapter do not, but a board behind such an adapter is still a board.
enum class UsbVendor {
    RaspberryPi, // vendor 0x2E8A
    Unknown,     // the system does not say (no USB descriptor, a pseudo-terminal, a typed name)
    Other,       // a USB device of another vendor
};

// The port list shows at most COM1 to COM99, on every platform; a listing and a search take no more.
constexpr int MaxPortCandidates = 99;

// How port names look on this platform. Windows: COM1 to COM99, opened as \\.\COMn, typed names
// upper-cased. Linux and macOS: the serial devices the system reports, in natural order, shown as
// their paths, never upper-cased (device names are case-sensitive there).
class PortNames {
public:
    virtual ~PortNames() = default;
    // The names the port listing tries, in order; at most MaxPortCandidates.
    virtual QStringList Candidates() const = 0;
    // The device path that opens the port with this name.
    virtual QString DevicePath(const QString &portName) const = 0;
    // A name as the user typed it, made ready for use (spaces at both ends removed already).
    virtual QString Normalise(const QString &portName) const = 0;
    // The group to join when the device exists but this user may not open it (Linux's "dialout", for
    // example): only a group that may read and write the device, and never root's. Empty when that is
    // not why it failed to open, and when no group but root's may open it (mode 0600 root:root).
    virtual QString PermissionGroup(const QString &portName) const = 0;
    // The command that adds the user to that group (empty where there is none to give).
    virtual QString JoinGroupCommand(const QString &group) const = 0;
    // Whether the system's group database lists this user in that group already: a user added after
    // logging in gets the group's rights only in a new session, so joining again would change nothing.
    virtual bool AlreadyInGroup(const QString &group) const = 0;
    // For a device that only root may open: how to give it to a group (Linux: a udev rule). Empty
    // where the system keeps no such rule.
    virtual QString RootOnlyDeviceAdvice() const = 0;
    // Whether two names that differ only in letter case are two devices (Linux, macOS) or one.
    virtual bool CaseSensitive() const = 0;
    virtual UsbVendor Vendor(const QString &portName) const = 0;
    // The serial number in the USB descriptor of the device behind the port; empty when the system
    // does not say. A board that restarts may come back under another name (Linux renumbers a
    // device whose old name was still held); this is how the same board is found again.
    virtual QString UsbSerialNumber(const QString &portName) const = 0;
};
