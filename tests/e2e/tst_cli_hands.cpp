// The command-line tool as a terminal user drives it: Ctrl-C, and a serial device this user may not
// open. Real processes, real signals, real pseudo-terminals.
#include "support/board_sim_process.h"
#include "support/pty_pair.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

class CliHandsTest : public QObject {
    Q_OBJECT

private slots:
    void ctrlCStopsEveryCommand_data();
    void ctrlCStopsEveryCommand();
    void ctrlCEndsAQuestionAtOnce_data();
    void ctrlCEndsAQuestionAtOnce();
    void deniedDeviceNamesItsGroup_data();
    void deniedDeviceNamesItsGroup();
};

void CliHandsTest::ctrlCStopsEveryCommand_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QStringList>("arguments");  // the port is appended
    QTest::addColumn<QString>("interruptAfter"); // a log line; Ctrl-C goes right after it
    QTest::newRow("send: went on, sent OPTION WIFI and exited 0")
        << "new" << QStringList{"send", "--ssid", "Garden", "--password-stdin"} << "Sending to ";
    QTest::newRow("detect: finished, ran the scan and exited 0")
        << "new" << QStringList{"detect"} << "Looking for a Pico on ";
    QTest::newRow("install") << "configured" << QStringList{"install", "--yes"} << "1/6";
}

void CliHandsTest::ctrlCStopsEveryCommand()
{
    QFETCH(QString, preset);
    QFETCH(QStringList, arguments);
    QFETCH(QString, interruptAfter);
    BoardSimProcess board({"--preset", preset});
    QVERIFY(board.Started());
    QProcess cli;
    cli.start(BinPath("pico-wifi-setup-cli"), arguments + QStringList{"--port", board.Link()});
    QVERIFY(cli.waitForStarted(5000));
    cli.write("sup3r secret\n");
    cli.closeWriteChannel();
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (!out.contains(interruptAfter.toUtf8()) && waited.elapsed() < 30000) {
        cli.waitForReadyRead(100);
        out += cli.readAllStandardOutput();
    }
    QVERIFY2(out.contains(interruptAfter.toUtf8()), out.constData());
    const int commandsBefore = board.State().value("commands").toArray().size();
    ::kill(pid_t(cli.processId()), SIGINT);
    QElapsedTimer stopping;
    stopping.start();
    QVERIFY(cli.waitForFinished(5000));
    QVERIFY2(stopping.elapsed() < 2000, qPrintable(QString::number(stopping.elapsed())));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 130);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(err.endsWith("Stopped (Ctrl-C).\n"), qPrintable(err));
    // Nothing the board keeps was changed after the Ctrl-C: no OPTION WIFI, no file.
    const QJsonObject state = board.State();
    const QJsonArray commands = state.value("commands").toArray();
    for (int i = commandsBefore; i < commands.size(); ++i)
        QVERIFY2(!commands.at(i).toString().startsWith("OPTION"), qPrintable(commands.at(i).toString()));
    if (arguments.first() == "send")
        QVERIFY(!QJsonDocument(state).toJson().contains("Garden"));
}

void CliHandsTest::ctrlCEndsAQuestionAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments"); // the port is appended
    QTest::addColumn<QString>("question");      // on standard error, where the tool waits for an answer
    // A read restarted after the signal went on waiting for Enter, then exited 1.
    QTest::newRow("install's [y/N]: waited for Enter, then exited 1") << QStringList{"install"} << "[y/N] ";
    QTest::newRow("password prompt") << QStringList{"send", "--ssid", "Garden"} << "Wi-Fi password: ";
}

// The tool asks on a terminal and the user presses Ctrl-C instead of answering: it ends at once with
// status 130, and the board is not changed.
void CliHandsTest::ctrlCEndsAQuestionAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, question);
    BoardSimProcess board({"--preset", "configured"});
    QVERIFY(board.Started());
    PtyPair terminal; // the user's terminal: the tool reads its answer from the slave side
    QVERIFY(terminal.IsValid());
    QProcess cli;
    cli.setStandardInputFile(terminal.SlavePath());
    cli.start(BinPath("pico-wifi-setup-cli"), arguments + QStringList{"--port", board.Link()});
    QVERIFY(cli.waitForStarted(5000));
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.endsWith(question.toUtf8()) && waited.elapsed() < 60000 && cli.state() == QProcess::Running) {
        cli.waitForReadyRead(100);
        err += cli.readAllStandardError();
    }
    QVERIFY2(err.endsWith(question.toUtf8()), err.constData());
    QTest::qWait(200); // the tool is in its read
    QElapsedTimer stopping;
    stopping.start();
    ::kill(pid_t(cli.processId()), SIGINT);
    QVERIFY2(cli.waitForFinished(10000), "still waiting for an answer");
    const qint64 tookMs = stopping.elapsed();
    qInfo("Ctrl-C to exit: %lld ms", tookMs);
    // At once means well inside a second; the bound leaves room for a loaded machine.
    QVERIFY2(tookMs < 2000, qPrintable(QString::number(tookMs)));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 130);
    err += cli.readAllStandardError();
    QVERIFY2(err.endsWith(question.toUtf8() + "\nStopped (Ctrl-C).\n"), err.constData());
    const QJsonArray commands = board.State().value("commands").toArray();
    for (const QJsonValue &command : commands)
        QVERIFY2(!command.toString().startsWith("OPTION WIFI") && !command.toString().startsWith("FLASH"),
                 qPrintable(command.toString()));
}

void CliHandsTest::deniedDeviceNamesItsGroup_data()
{
    QTest::addColumn<bool>("dialoutGroup");
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<QString>("advice");
    QTest::newRow("0660 root:dialout: join dialout")
        << true << 0660u
        << "Permission denied: add your user to the group dialout (sudo usermod -aG dialout $USER), then log "
           "out and in again.";
    QTest::newRow("0600 root:root: never join root, a udev rule instead")
        << false << 0600u
        << "Permission denied: only root can open it. A udev rule gives it to the group dialout: put the "
           "line "
           "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"2e8a\", MODE=\"0660\", GROUP=\"dialout\" in a file in "
           "/etc/udev/rules.d (such as 99-pico.rules), unplug the Pico and plug it in again, add your user "
           "to "
           "dialout (sudo usermod -aG dialout $USER), then log out and in again.";
}

// A device whose mode and group keep the user out: the tool names the group and the command that
// adds the user to it, or, when no group but root's may open it, points at a udev rule, instead of
// "Is another program using it?". The tests run as root, which no mode keeps out, so the tool runs
// as nobody here.
void CliHandsTest::deniedDeviceNamesItsGroup()
{
    QFETCH(bool, dialoutGroup);
    QFETCH(unsigned, mode);
    QFETCH(QString, advice);
    if (::geteuid() != 0)
        QSKIP("needs root to hand the device to a group and to run the tool as another user");
    if (QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("setpriv (util-linux) is not installed");
    const group *dialout = ::getgrnam("dialout");
    if (!dialout)
        QSKIP("this machine has no dialout group");
    PtyPair pty;
    QVERIFY(pty.IsValid());
    const QByteArray path = pty.SlavePath().toLocal8Bit();
    QCOMPARE(::chown(path.constData(), 0, dialoutGroup ? dialout->gr_gid : 0), 0);
    QCOMPARE(::chmod(path.constData(), mode), 0);
    QProcess cli;
    cli.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                          BinPath("pico-wifi-setup-cli"), "scan", "--port", pty.SlavePath()});
    QVERIFY(cli.waitForFinished(30000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY2(out.contains("Could not open " + pty.SlavePath() + ". " + advice),
             qPrintable(out + cli.readAllStandardError()));
}

QTEST_GUILESS_MAIN(CliHandsTest)
#include "tst_cli_hands.moc"
