#include "link/device_permission.h"

#include <QtTest>

class DevicePermissionTest : public QObject {
    Q_OBJECT

private slots:
    void denied_data();
    void denied();
    void missingDeviceIsNotAPermissionProblem();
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
    QTest::newRow("read-only for the group is not enough") << 1000u << 0640u << true << true;
    QTest::newRow("world read-write needs no group") << 1000u << 0666u << false << false;
    QTest::newRow("the owner's own bits decide for the owner") << 5u << 0066u << true << true;
}

void DevicePermissionTest::denied()
{
    QFETCH(unsigned, uid);
    QFETCH(unsigned, mode);
    QFETCH(bool, inGroup);
    QFETCH(bool, denied);
    const unsigned dialout = 20;
    const unsigned groups[] = {1000, inGroup ? dialout : 1001};
    QCOMPARE(DeviceAccessDenied(5, dialout, mode, uid, groups, 2), denied);
}

void DevicePermissionTest::missingDeviceIsNotAPermissionProblem()
{
    QCOMPARE(DeniedDeviceGroup("/dev/no-such-serial-device"), QString());
}

QTEST_GUILESS_MAIN(DevicePermissionTest)
#include "tst_device_permission.moc"
