#include "link/device_permission.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

bool DeviceAccessDenied(unsigned ownerUid, unsigned groupGid, unsigned mode, unsigned uid,
                        const unsigned *groups, int groupCount)
{
    constexpr unsigned ReadWrite = 06; // read and write bits of one class (owner, group or others)
    if (uid == 0)
        return false; // the superuser opens any device
    if (uid == ownerUid)
        return ((mode >> 6) & ReadWrite) != ReadWrite;
    for (int i = 0; i < groupCount; ++i) {
        if (groups[i] == groupGid)
            return ((mode >> 3) & ReadWrite) != ReadWrite;
    }
    return (mode & ReadWrite) != ReadWrite;
}

QString DeniedDeviceGroup(const QString &devicePath)
{
#ifdef Q_OS_WIN
    Q_UNUSED(devicePath);
    return QString();
#else
    struct stat info {};
    if (::stat(devicePath.toLocal8Bit().constData(), &info) != 0)
        return QString();
    std::vector<gid_t> groups(size_t(qMax(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(int(groups.size()), groups.data());
    std::vector<unsigned> mine(groups.begin(), groups.begin() + qMax(0, count));
    mine.push_back(unsigned(::getegid()));
    if (!DeviceAccessDenied(info.st_uid, info.st_gid, info.st_mode, ::geteuid(), mine.data(),
                            int(mine.size())))
        return QString();
    const group *owner = ::getgrgid(info.st_gid);
    return owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(info.st_gid);
#endif
}
