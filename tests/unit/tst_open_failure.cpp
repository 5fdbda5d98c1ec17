// Why a port did not open, and what the user is told: each cause has its own fix, and "Is another
// program using it?" for a board that is unplugged or a user outside the device's group sends the
// user looking for the wrong thing.
#include "link/open_failure_text.h"
#include "link/port_settings.h"
#include "link/qt_serial_device.h"
#include "support/pty_pair.h"
#include "support/tool_fixture.h"

#include <QTemporaryDir>
#include <QtTest>

// Test data columns are stored as QVariant, so Qt's meta-type system has to know the enum before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(OpenFailure)

class OpenFailureTest : public QObject {
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void realPaths_data();
    void realPaths();
    void advice_data();
    void advice();
    void noJoiningForAUserInTheGroupAlready();
};

void OpenFailureTest::classify_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("characterDevice");
    QTest::addColumn<bool>("modeDenies");
    // The error travels as an int and is turned back into Qt's enum when the facts are filled in.
    QTest::addColumn<int>("qtError");
    QTest::addColumn<bool>("lockRefused");
    QTest::addColumn<bool>("listed"); // among the system's serial ports
    QTest::addColumn<OpenFailure>("kind");
    const int notFound = QSerialPort::DeviceNotFoundError, permission = QSerialPort::PermissionError;
    const int unsupported = QSerialPort::UnsupportedOperationError, open = QSerialPort::OpenError;
    // The missing path settles the matter by itself; the remaining facts are not needed.
    QTest::newRow("no such path: unplugged, not 'another program'")
        << false << false << false << notFound << false << true << OpenFailure::NoDevice;
    QTest::newRow("a node whose USB device is gone (ENODEV)")
        << true << true << false << notFound << false << true << OpenFailure::NoDevice;
    // Qt gives PermissionError both for a mode that refuses the user and for a port in use, so
    // modeDenies is what separates this row from the next.
    QTest::newRow("EACCES from the mode: the group, not 'another program'")
        << true << true << true << permission << false << true << OpenFailure::PermissionDenied;
    QTest::newRow("PermissionError with a mode that allows: EBUSY or Qt's lock file")
        << true << true << false << permission << false << true << OpenFailure::Busy;
    // Qt reported no error, so the port did open; the refused lock is the only sign that someone
    // else holds it.
    QTest::newRow("our lock on the device refused: another handle has it")
        << true << true << false << int(QSerialPort::NoError) << true << true << OpenFailure::Busy;
    QTest::newRow("a directory") << true << false << false << open << false << true << OpenFailure::NotSerial;
    // The kind of file is judged before the permission. Otherwise this row, whose mode denies as
    // well, would send the user to join a group for something that is no port.
    QTest::newRow("a plain file, even one this user may not open")
        << true << false << true << permission << false << true << OpenFailure::NotSerial;
    QTest::newRow("a character device that is no terminal")
        << true << true << false << unsupported << false << true << OpenFailure::NotSerial;
    // OpenError does not say what went wrong. On a listed port that stays Other, while the Windows
    // rows below use the missing listing to conclude that there is no device.
    QTest::newRow("anything else on a listed port is not guessed at")
        << true << true << false << open << false << true << OpenFailure::Other;
    // Windows: a COM name without its device fails past CreateFile (Wine's reserved names refuse
    // the line settings), which was told as "Is another program using it?".
    const int resource = QSerialPort::ResourceError, unknown = QSerialPort::UnknownError;
    QTest::newRow("a cause Qt does not name on a port the system does not list")
        << true << true << false << unknown << false << false << OpenFailure::NoDevice;
    QTest::newRow("a resource error on a port the system does not list")
        << true << true << false << resource << false << false << OpenFailure::NoDevice;
    // The permission error is weighed before the listing: these facts differ from the two rows
    // above only in Qt's error, and that is enough for Busy.
    QTest::newRow("an open refused as in use stays busy, listed or not")
        << true << true << false << permission << false << false << OpenFailure::Busy;
}

void OpenFailureTest::classify()
{
    QFETCH(bool, exists);
    QFETCH(bool, characterDevice);
    QFETCH(bool, modeDenies);
    QFETCH(int, qtError);
    QFETCH(bool, lockRefused);
    QFETCH(bool, listed);
    QFETCH(OpenFailure, kind);
    OpenFailureFacts facts;
    facts.exists = exists;
    facts.characterDevice = characterDevice;
    facts.modeDenies = modeDenies;
    facts.qtError = QSerialPort::SerialPortError(qtError);
    facts.lockRefused = lockRefused;
    facts.listed = listed;
    QCOMPARE(ClassifyOpenFailure(facts), kind);
}

// The real serial device on real paths of this machine.
void OpenFailureTest::realPaths_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<OpenFailure>("kind");
    QTest::newRow("a path that is not there") << "missing" << OpenFailure::NoDevice;
    QTest::newRow("a directory") << "directory" << OpenFailure::NotSerial;
    QTest::newRow("a regular file") << "file" << OpenFailure::NotSerial;
    QTest::newRow("/dev/null: a device, but no terminal") << "null" << OpenFailure::NotSerial;
    QTest::newRow("a pty this process holds already") << "held" << OpenFailure::Busy;
    QTest::newRow("a free pty opens") << "free" << OpenFailure::None;
}

void OpenFailureTest::realPaths()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX paths only: pseudo-terminals, device nodes and directories as ports; a missing COM "
          "port is checked under Wine by tests/windows/test_com_ports.sh");
#endif
    QFETCH(QString, what);
    QFETCH(OpenFailure, kind);
    // The directory and the pty pair live until the test ends, because the path taken from them
    // has to be valid when the provider opens it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PtyPair pty;
    QVERIFY(pty.IsValid());
    QtSerialDeviceProvider provider;
    // Declared out here so that the first handle is still open during the second attempt. Inside
    // the branch it would be closed at once, and the held row would find a free pty.
    std::unique_ptr<SerialDevice> holder;
    QString path;
    if (what == "missing") {
        path = dir.filePath("ttyACM9");
    } else if (what == "directory") {
        path = dir.path();
    } else if (what == "file") {
        path = dir.filePath("plain");
        QFile file(path);
        // Opening for writing creates the file, and the QFile closes it at the end of this branch,
        // so the provider meets an empty regular file that nobody holds.
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (what == "null") {
        path = "/dev/null";
    } else {
        // The held and the free row use the same kind of path and differ only in whether holder
        // has it open.
        path = pty.SlavePath();
        if (what == "held") {
            holder = provider.Open(path, BoardPortSettings());
            QVERIFY(holder);
        }
    }
    const std::unique_ptr<SerialDevice> device = provider.Open(path, BoardPortSettings());
    QCOMPARE(bool(device), kind == OpenFailure::None);
    // The provider keeps the cause of its latest attempt. In the held row the holder's successful
    // open came before, and this second one must replace its result with Busy.
    QCOMPARE(provider.LastOpenFailure(), kind);
}

namespace {

// A device that only root may open (mode 0600 root:root): no group to name. `advice` is what the
// platform says about its device rules.
class RootOnlyPortNames : public DialoutPortNames {
public:
    explicit RootOnlyPortNames(QString advice) : advice_(std::move(advice)) {}
    // An empty group name is the sign that no group can be advised, and it moves the advice to the
    // root-only wording.
    QString PermissionGroup(const QString &) const override { return QString(); }
    QString RootOnlyDeviceAdvice() const override { return advice_; }

private:
    QString advice_;
};

} // namespace

void OpenFailureTest::advice_data()
{
    QTest::addColumn<OpenFailure>("why");
    // The empty text is a case of its own: the device is root-only and the platform has nothing to
    // add about rules.
    QTest::addColumn<QString>("rootOnlyAdvice"); // "-": the device's group may open it (dialout)
    QTest::addColumn<QString>("advice");
    QTest::newRow("unplugged") << OpenFailure::NoDevice << "-"
                               << "There is no such device: is the Pico plugged in?";
    QTest::newRow("permission: names the group and the command that adds the user")
        << OpenFailure::PermissionDenied << "-"
        << "Permission denied: add your user to the group dialout (sudo usermod -aG dialout $USER), then log "
           "out and in again.";
    QTest::newRow("root only: no group named, the device rule pointed at")
        << OpenFailure::PermissionDenied << "A udev rule gives it to a group."
        << "Permission denied: only root can open it. A udev rule gives it to a group.";
    // With nothing to add, the sentence must end at its full stop, without the space that joins
    // the two parts in the row above.
    QTest::newRow("root only, on a system without device rules")
        << OpenFailure::PermissionDenied << ""
        << "Permission denied: only root can open it.";
    QTest::newRow("busy") << OpenFailure::Busy << "-"
                          << "Is another program using it?";
    QTest::newRow("not a serial device") << OpenFailure::NotSerial << "-"
                                         << "It is not a serial device.";
}

void OpenFailureTest::advice()
{
    QFETCH(OpenFailure, why);
    QFETCH(QString, rootOnlyAdvice);
    QFETCH(QString, advice);
    DialoutPortNames dialout;
    RootOnlyPortNames rootOnly(rootOnlyAdvice);
    // Both arms are references to the base, so names refers to one of the two objects above and
    // its overrides apply; no copy is made.
    const PortNames &names = rootOnlyAdvice == "-" ? static_cast<const PortNames &>(dialout) : rootOnly;
    QCOMPARE(OpenFailureAdvice(names, "/dev/ttyACM0", why), advice);
}

// A user added to dialout after logging in: the session has not got the group's rights, and
// "add your user to the group" would send them to do again what is done.
void OpenFailureTest::noJoiningForAUserInTheGroupAlready()
{
    class JoinedAlready : public DialoutPortNames {
    public:
        // Only dialout is answered with yes, so the test also shows that the device's own group is
        // what gets asked about.
        bool AlreadyInGroup(const QString &group) const override { return group == "dialout"; }
    } names;
    QCOMPARE(
        OpenFailureAdvice(names, "/dev/ttyACM0", OpenFailure::PermissionDenied),
        "Permission denied: you are in the group dialout, but this session began before you joined it: log "
        "out and in again, or run newgrp dialout and start the tool from that shell.");
    // The short fix is a piece of the full advice, without the cause before it or the hint about
    // the shell after it, and has no full stop of its own. The two texts have to agree on the
    // remedy.
    QCOMPARE(OpenFailureFix(names, "/dev/ttyACM0", OpenFailure::PermissionDenied),
             "log out and in again, or run newgrp dialout");
}

QTEST_GUILESS_MAIN(OpenFailureTest)
#include "tst_open_failure.moc"
