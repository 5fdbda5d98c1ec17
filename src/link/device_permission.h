#pragma once

#include <QString>

// The group that owns a serial device that exists but that this user may not read and write (on
// Linux usually "dialout"); empty when the device is missing or usable, and always on Windows.
QString DeniedDeviceGroup(const QString &devicePath);

// The rule behind it, for a device with this owner, group and mode, asked by this user with these
// groups: true when neither the owner, the group nor the others bits give read and write.
bool DeviceAccessDenied(unsigned ownerUid, unsigned groupGid, unsigned mode, unsigned uid,
                        const unsigned *groups, int groupCount);
