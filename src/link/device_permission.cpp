/*
 * Decides from Unix ownership and mode bits whether a user can read and write a device, and which
 * group would change that. The rules are plain functions on numbers and names; the lookups that
 * feed them are built only outside Windows. The device checks use the process's effective ids and
 * current groups, while the membership check asks the account database about the real user, so the
 * two can disagree after a user is added to a group while the process runs.
 */
#include "link/device_permission.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <grp.h>
#include <pwd.h>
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
    // The first class that matches decides alone: with mode 0460 the owner is denied (0460 >> 6
    // leaves 4, read only), even when one of their groups has both bits.
    if (uid == ownerUid)
        return ((mode >> 6) & ReadWrite) != ReadWrite;
    for (int i = 0; i < groupCount; ++i) {
        if (groups[i] == groupGid)
            return ((mode >> 3) & ReadWrite) != ReadWrite;
    }
    return (mode & ReadWrite) != ReadWrite;
}

bool ListedInGroup(const QString &userName, unsigned primaryGid, unsigned groupGid,
                   const QStringList &members)
{
    return primaryGid == groupGid || members.contains(userName);
}

bool JoiningGroupHelps(unsigned groupGid, const QString &groupName, unsigned mode)
{
    constexpr unsigned ReadWrite = 06;
    if (groupGid == 0 || groupName == QLatin1String("root"))
        return false;
    return ((mode >> 3) & ReadWrite) == ReadWrite;
}

#ifdef Q_OS_WIN
bool UserListedInGroup(const QString &group)
{
    Q_UNUSED(group);
    return false;
}

bool DeviceModeDenies(const QString &devicePath)
{
    Q_UNUSED(devicePath);
    return false;
}

QString DeniedDeviceGroup(const QString &devicePath)
{
    Q_UNUSED(devicePath);
    return QString();
}
#else
namespace {

bool StatDeniesThisUser(const QString &devicePath, struct stat &info)
{
    if (::stat(devicePath.toLocal8Bit().constData(), &info) != 0)
        return false;
    // Size 0 only asks for the number of groups; the second call fills the list. A failure returns
    // -1, which counts as no groups.
    std::vector<gid_t> groups(size_t(qMax(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(int(groups.size()), groups.data());
    std::vector<unsigned> mine(groups.begin(), groups.begin() + qMax(0, count));
    // POSIX leaves open whether getgroups includes the effective group, so it is added; a
    // duplicate changes nothing.
    mine.push_back(unsigned(::getegid()));
    return DeviceAccessDenied(info.st_uid, info.st_gid, info.st_mode, ::geteuid(), mine.data(),
                              int(mine.size()));
}

} // namespace

bool UserListedInGroup(const QString &group)
{
    const passwd *user = ::getpwuid(::getuid());
    const struct group *entry = ::getgrnam(group.toLocal8Bit().constData());
    if (!user || !entry)
        return false;
    QStringList members;
    for (char *const *member = entry->gr_mem; member && *member; ++member)
        members.append(QString::fromLocal8Bit(*member));
    return ListedInGroup(QString::fromLocal8Bit(user->pw_name), unsigned(user->pw_gid),
                         unsigned(entry->gr_gid), members);
}

bool DeviceModeDenies(const QString &devicePath)
{
    struct stat info {};
    return StatDeniesThisUser(devicePath, info);
}

QString DeniedDeviceGroup(const QString &devicePath)
{
    struct stat info {};
    if (!StatDeniesThisUser(devicePath, info))
        return QString();
    const group *owner = ::getgrgid(info.st_gid);
    // A gid without a database entry is given as its number.
    const QString name = owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(info.st_gid);
    return JoiningGroupHelps(info.st_gid, name, info.st_mode) ? name : QString();
}
#endif
