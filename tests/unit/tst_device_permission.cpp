/*
 * Checks the answers about who may open a serial device node and which advice follows from its
 * mode, owner and group. The rules are functions of numbers, names and lists, so tables feed them
 * invented users and devices and the results do not depend on the machine. Two tests ask the real
 * system instead: one about a path that should not exist, the other about the group database, from
 * eight threads at once. The POSIX headers are left out on Windows, where the threaded test skips
 * itself.
 */
#include "link/device_permission.h"

#include <QtTest>

#ifndef Q_OS_WIN
#include <atomic>
#include <grp.h>
#include <thread>
#include <unistd.h>
#include <vector>
#endif

class DevicePermissionTest : public QObject {
    Q_OBJECT

private slots:
    void denied_data();
    void denied();
    void missingDeviceIsNotAPermissionProblem();
    void groupsReadFromThreadsAtOnce();
    void groupNamedOnlyWhenJoiningHelps_data();
    void groupNamedOnlyWhenJoiningHelps();
    void listedInGroup_data();
    void listedInGroup();
};

void DevicePermissionTest::denied_data()
{
    QTest::addColumn<unsigned>("uid");
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<bool>("denied");
    // A typical /dev/ttyACM0: root:dialout crw-rw----
    QTest::newRow("user outside dialout is refused") << 1000u << 0660u << false << true;
    QTest::newRow("user in dialout opens it") << 1000u << 0660u << true << false;
    QTest::newRow("root opens anything") << 0u << 0000u << false << false;
    // A serial port is opened for reading and writing, so the group needs both bits: 0640 gives it
    // 4 where 6 is wanted.
    QTest::newRow("read-only for the group is not enough") << 1000u << 0640u << true << true;
    QTest::newRow("world read-write needs no group") << 1000u << 0666u << false << false;
    // User 5 owns the device in this test. Only the first class that matches counts, so the
    // owner's 0 refuses although the group and everyone else have 6.
    QTest::newRow("the owner's own bits decide for the owner") << 5u << 0066u << true << true;
}

void DevicePermissionTest::denied()
{
    QFETCH(unsigned, uid);
    QFETCH(unsigned, mode);
    QFETCH(bool, inGroup);
    QFETCH(bool, denied);
    const unsigned dialout = 20;
    // The device belongs to user 5 and group 20. The second entry is either 20 or 1001, which
    // matches nothing, so inGroup alone decides whether the group bits apply. The list's length is
    // passed as 2 below.
    const unsigned groups[] = {1000, inGroup ? dialout : 1001};
    QCOMPARE(DeviceAccessDenied(5, dialout, mode, uid, groups, 2), denied);
}

void DevicePermissionTest::missingDeviceIsNotAPermissionProblem()
{
    QCOMPARE(DeniedDeviceGroup("/dev/no-such-serial-device"), QString());
}

// The search asks ports side by side, and each may look up who is in which group: a lookup that
// shared one static entry between threads could give one thread another's group.
void DevicePermissionTest::groupsReadFromThreadsAtOnce()
{
#ifdef Q_OS_WIN
    QSKIP("no group database on Windows");
#else
    // getgrgid returns a pointer to static storage that a later call may overwrite, so the name is
    // copied out before a thread can make one.
    const group *own = ::getgrgid(::getgid()); // read once here, before the threads start
    QVERIFY(own);
    const QString mine = QString::fromLocal8Bit(own->gr_name);
    // The threads only count their failures, and the main thread judges the sum after joining
    // them: a failed QVERIFY inside a lambda would return from that lambda alone and not end the
    // test.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&wrong, &mine, t] {
            // Even threads ask for a group that has the user, odd ones for a group that does not
            // exist. An entry shared between them would show up as a wrong answer in one of the
            // 1600 lookups.
            for (int i = 0; i < 200; ++i) {
                // The user's primary group lists the user; a group that does not exist lists nobody.
                const bool listed =
                    t % 2 == 0 ? UserListedInGroup(mine) : !UserListedInGroup("no-such-group-x");
                if (!listed)
                    ++wrong;
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(wrong.load(), 0);
#endif
}

void DevicePermissionTest::groupNamedOnlyWhenJoiningHelps_data()
{
    QTest::addColumn<unsigned>("gid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<bool>("helps");
    QTest::newRow("0660 root:dialout: joining dialout helps") << 20u << "dialout" << 0660u << true;
    QTest::newRow("0600 root:root: no group may open it, root is never offered")
        << 0u << "root" << 0600u << false;
    QTest::newRow("0660 root:root: root's group is never offered") << 0u << "root" << 0660u << false;
    // The name is enough to rule the group out, even with a number other than 0; the row above has
    // both.
    QTest::newRow("a group named root under another number") << 7u << "root" << 0660u << false;
    QTest::newRow("0600 root:dialout: the group has no rights, joining changes nothing")
        << 20u << "dialout" << 0600u << false;
    QTest::newRow("0640 root:dialout: read only for the group") << 20u << "dialout" << 0640u << false;
}

void DevicePermissionTest::groupNamedOnlyWhenJoiningHelps()
{
    QFETCH(unsigned, gid);
    QFETCH(QString, name);
    QFETCH(unsigned, mode);
    QFETCH(bool, helps);
    QCOMPARE(JoiningGroupHelps(gid, name, mode), helps);
}

void DevicePermissionTest::listedInGroup_data()
{
    QTest::addColumn<unsigned>("primaryGid");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<bool>("listed");
    // The user "ada", the group dialout (20).
    QTest::newRow("named among the members: added, perhaps after this login")
        << 1000u << QStringList{"bob", "ada"} << true;
    // The primary group is stored with the user, not in the group's member list, so the empty list
    // must be outweighed by 20 being equal to the group's number.
    QTest::newRow("the primary group, which the member list does not repeat") << 20u << QStringList{} << true;
    QTest::newRow("neither: joining is the advice") << 1000u << QStringList{"bob"} << false;
    // Names are compared whole: "adam" begins with "ada" but is another user.
    QTest::newRow("a member whose name only starts like the user's") << 1000u << QStringList{"adam"} << false;
}

void DevicePermissionTest::listedInGroup()
{
    QFETCH(unsigned, primaryGid);
    QFETCH(QStringList, members);
    QFETCH(bool, listed);
    QCOMPARE(ListedInGroup("ada", primaryGid, 20, members), listed);
}

QTEST_GUILESS_MAIN(DevicePermissionTest)
#include "tst_device_permission.moc"
