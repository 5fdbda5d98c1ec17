/*
 * Judges from a device's owner, group and mode bits whether this process may read and write it,
 * and which group would change that. The rules are plain functions over numbers and names; outside
 * Windows, the code below them feeds them from stat, the process's ids and the user and group
 * databases. Access is judged by the ids the process holds now, membership by what the databases
 * list, and the two can differ after a user joins a group in mid-session.
 */
#include "link/device_permission.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <cerrno>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

// One class decides, as in the system's own check: the owner's bits if the uid matches, else the
// group's, else the others'. There is no fall through to a wider class, so mode 0606 denies a
// group member although the others bits are set: (0606 >> 3) & 06 is 0. The mask also drops the
// file type bits that st_mode carries.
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
    // A path that stat cannot examine counts as not denied, and info must then not be used.
    if (::stat(devicePath.toLocal8Bit().constData(), &info) != 0)
        return false;
    // The first call asks only for the count, the second fills the list. Either may return -1,
    // which qMax turns into an empty list.
    std::vector<gid_t> groups(size_t(qMax(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(int(groups.size()), groups.data());
    std::vector<unsigned> mine(groups.begin(), groups.begin() + qMax(0, count));
    // POSIX leaves open whether getgroups reports the effective group, so it is added here; a
    // duplicate does not change the result.
    mine.push_back(unsigned(::getegid()));
    return DeviceAccessDenied(info.st_uid, info.st_gid, info.st_mode, ::geteuid(), mine.data(),
                              int(mine.size()));
}

// The user and group databases are read with the reentrant lookups, each into a buffer of its own:
// ports are asked side by side, and getgrgid and its kind hand every thread one static entry that
// the next call overwrites.
template <typename Entry> using EntryLookup = std::function<int(Entry *, char *, size_t, Entry **)>;

template <typename Entry, typename Value>
std::optional<Value> LookUp(const EntryLookup<Entry> &lookup, const std::function<Value(const Entry &)> &read)
{
    constexpr size_t LargestBuffer = size_t(1) << 20; // a group with thousands of members
    std::vector<char> buffer(4096);
    for (;;) {
        Entry entry{};
        Entry *found = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit. The buffer doubles from 4096 bytes, and after eight
        // doublings, at 1 MiB, a further ERANGE ends as no entry.
        if (error == ERANGE && buffer.size() < LargestBuffer) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found)
            return std::nullopt;
        // The entry's strings lie in buffer, which is gone after the return, so read has to copy
        // what it keeps.
        return read(*found);
    }
}

struct GroupEntry {
    QString name;
    unsigned gid = 0;
    QStringList members;
};

GroupEntry ReadGroup(const group &entry)
{
    GroupEntry read;
    read.name = QString::fromLocal8Bit(entry.gr_name);
    read.gid = unsigned(entry.gr_gid);
    for (char *const *member = entry.gr_mem; member && *member; ++member)
        read.members.append(QString::fromLocal8Bit(*member));
    return read;
}

std::optional<GroupEntry> GroupNamed(const QString &name)
{
    const QByteArray wanted = name.toLocal8Bit();
    return LookUp<group, GroupEntry>(
        [&wanted](group *entry, char *buffer, size_t size, group **found) {
            return ::getgrnam_r(wanted.constData(), entry, buffer, size, found);
        },
        ReadGroup);
}

std::optional<GroupEntry> GroupWithId(gid_t gid)
{
    return LookUp<group, GroupEntry>(
        [gid](group *entry, char *buffer, size_t size, group **found) {
            return ::getgrgid_r(gid, entry, buffer, size, found);
        },
        ReadGroup);
}

struct UserEntry {
    QString name;
    unsigned gid = 0;
};

std::optional<UserEntry> ThisUser()
{
    // The real user id names the account, whereas StatDeniesThisUser judges access by the
    // effective one.
    const uid_t uid = ::getuid();
    return LookUp<passwd, UserEntry>(
        [uid](passwd *entry, char *buffer, size_t size, passwd **found) {
            return ::getpwuid_r(uid, entry, buffer, size, found);
        },
        [](const passwd &entry) {
            return UserEntry{QString::fromLocal8Bit(entry.pw_name), unsigned(entry.pw_gid)};
        });
}

} // namespace

bool UserListedInGroup(const QString &group)
{
    const std::optional<UserEntry> user = ThisUser();
    const std::optional<GroupEntry> entry = GroupNamed(group);
    if (!user || !entry)
        return false;
    return ListedInGroup(user->name, user->gid, entry->gid, entry->members);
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
    const std::optional<GroupEntry> owner = GroupWithId(info.st_gid);
    // A gid without a database entry is given as its number, so gid 20 becomes "20".
    const QString name = owner ? owner->name : QString::number(info.st_gid);
    // For group 20, mode 0660 gives the name, while 0600 gives an empty string because the group
    // bits are 0.
    return JoiningGroupHelps(info.st_gid, name, info.st_mode) ? name : QString();
}
#endif
