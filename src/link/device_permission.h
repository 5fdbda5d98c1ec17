#pragma once

#include <QString>
#include <QStringList>

// Whether this user's owner, group and mode rights keep them from reading and writing a serial
// device that exists; false when it is missing or usable, and always on Windows.
bool DeviceModeDenies(const QString &devicePath);

// The group to join for a device that this user may not open (on Linux usually "dialout"): named only
// when its members may read and write the device and it is not root's group, since joining any other
// would not help. Empty when the device is missing or usable, when only root may open it, and always
// on Windows.
QString DeniedDeviceGroup(const QString &devicePath);

// The rule behind it, for a device with this owner, group and mode, asked by this user with these
// groups: true when neither the owner, the group nor the others bits give read and write.
bool DeviceAccessDenied(unsigned ownerUid, unsigned groupGid, unsigned mode, unsigned uid,
                        const unsigned *groups, int groupCount);

// Whether the group database lists this user (the account of the real user id) in the group: as
// its primary group or among its members. False for an unknown user or group, and always on Windows.
bool UserListedInGroup(const QString &group);

// The rule behind it: the group is the user's primary group, or its member list names the user.
bool ListedInGroup(const QString &userName, unsigned primaryGid, unsigned groupGid,
                   const QStringList &members);

// Whether joining the device's group would let a user read and write it: the group's bits give both,
// and the group is not root's (gid 0, or named root), which no user should be put in for a port.
bool JoiningGroupHelps(unsigned groupGid, const QString &groupName, unsigned mode);
