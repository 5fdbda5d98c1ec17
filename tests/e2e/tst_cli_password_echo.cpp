// The command-line tool against a board whose line editor wraps the echo of a long command, in
// real time over a real pseudo-terminal: the test is the board on the master side and echoes
// OPTION WIFI as the firmware does, with " \b" after the 78th character, the space and the
// backspace in reads of their own; then pico-board-sim wraps it in each style a board may use.
#include "support/board_sim_process.h"
#include "support/password_runs.h"
#include "support/pty_pair.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <thread>

namespace {

const QByteArray Prompt = "\r\n> \x1b[?7h";
// 60 characters, none of its runs of three in the tool's words, a port's path or "HomeNet".
const QString Password = "Xq7#Lm2$Vz9&Jw4!Kp8%Rt3*Nb6@Gh5^Dc1+Fy0=Sx7~Qm2?Wz4_Hk9;Tj6|";

} // namespace

class CliPasswordEchoTest : public QObject {
    Q_OBJECT

private slots:
    void wrappedEchoShowsNoPartOfThePassword_data();
    void wrappedEchoShowsNoPartOfThePassword();
    void wholeSendShowsNoPartOfThePassword_data();
    void wholeSendShowsNoPartOfThePassword();
};

void CliPasswordEchoTest::wrappedEchoShowsNoPartOfThePassword_data()
{
    QTest::addColumn<QString>("from"); // replaced in the echo ...
    QTest::addColumn<QString>("to");   // ... by this
    QTest::addColumn<int>("masked");   // lines shown with the password masked
    QTest::addColumn<bool>("hidden");  // a line says the echo was not shown
    // The command's own line only: the echo that matches it is not repeated under it.
    QTest::newRow("the echo as typed") << "OPTION"
                                       << "OPTION" << 1 << false;
    QTest::newRow("'option' in lower case") << "OPTION"
                                            << "option" << 1 << true;
    QTest::newRow("a letter of the password dropped") << "Jw4!"
                                                      << "Jw!" << 1 << true;
    QTest::newRow("a BEL inside WIFI") << "WIFI"
                                       << "WI\aFI" << 1 << true;
    QTest::newRow("text before the echo on its line: hidden, the echo masked") << "OPTION"
                                                                               << "0 OPTION" << 2 << true;
}

void CliPasswordEchoTest::wrappedEchoShowsNoPartOfThePassword()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, masked);
    QFETCH(bool, hidden);
#ifndef Q_OS_UNIX
    QSKIP("pseudo-terminals are a Unix facility");
#endif
    PtyPair pty;
    QVERIFY(pty.IsValid());
    QProcess cli;
    cli.start(BinPath("pico-wifi-setup-cli"),
              {"send", "--ssid", "HomeNet", "--password-stdin", "--no-tcp-ports", "--port", pty.SlavePath()});
    QVERIFY(cli.waitForStarted(5000));
    cli.write(Password.toLatin1() + "\n");
    QVERIFY(cli.waitForBytesWritten(5000));
    cli.closeWriteChannel();

    // The prompt check's CR gets the prompt; OPTION LIST, read to compare with the line after the
    // send, shows no Wi-Fi line; SendCommand's own CR gets the prompt.
    QVERIFY(pty.Receive(10000, "\r").endsWith("\r"));
    pty.Send(Prompt);
    QCOMPARE(pty.Receive(10000, "\r"), QByteArray("OPTION LIST\r"));
    pty.Send(QByteArray("OPTION LIST\r\n\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\n") + Prompt);
    QVERIFY(pty.Receive(10000, "\r").endsWith("\r"));
    pty.Send(Prompt);
    const QByteArray command = "OPTION WIFI \"HomeNet\", \"" + Password.toLatin1() + "\"";
    QCOMPARE(pty.Receive(10000, "\"\r"), command + "\r");
    const QByteArray echo = QByteArray(command).replace(from.toLatin1(), to.toLatin1());
    // Typed characters 1 to 78 fill the first row after the prompt "> ".
    const qsizetype rowEnd = 78;
    QVERIFY(echo.indexOf("Xq7#") < rowEnd);
    pty.Send(echo.left(rowEnd));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty.Send(" ");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty.Send("\b" + echo.mid(rowEnd) + "\r\n");

    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (!out.contains("Waiting for the Pico to restart") && waited.elapsed() < 15000) {
        cli.waitForReadyRead(100);
        out += cli.readAllStandardOutput();
    }
    QVERIFY2(out.contains("Waiting for the Pico to restart"), out.constData());
    ::kill(pid_t(cli.processId()), SIGINT); // no need to sit out the restart wait
    QVERIFY(cli.waitForFinished(5000));
    out += cli.readAllStandardOutput();
    const QByteArray err = cli.readAllStandardError();

    const QString all = QString::fromLatin1(out + err);
    QVERIFY2(RunsOfThePassword(all, Password).isEmpty(), qPrintable(all));
    // The command is shown masked; its echo not again where it matches, and not at all where it differs.
    QCOMPARE(out.count("OPTION WIFI \"HomeNet\", \"********\""), masked);
    QCOMPARE(out.contains("(the Pico's echo of this command was hidden: it did not match what was typed)"),
             hidden);
}

void CliPasswordEchoTest::wholeSendShowsNoPartOfThePassword_data()
{
    QTest::addColumn<QString>("wrap");
    QTest::newRow("the firmware's \" \\b\"") << "space-backspace";
    QTest::newRow("CR LF, which cut the masking short at the first line end") << "crlf";
    QTest::newRow("a lone CR") << "cr";
}

// The whole send, confirmed and joined: the log, the next step and the messages on both streams.
void CliPasswordEchoTest::wholeSendShowsNoPartOfThePassword()
{
    QFETCH(QString, wrap);
    BoardSimProcess board({"--echo-wrap", wrap, "--restart-ms", "300", "--network", "HomeNet:" + Password});
    QVERIFY(board.Started());
    const ProgramRun run = RunProgram(
        "pico-wifi-setup-cli",
        {"send", "--ssid", "HomeNet", "--password-stdin", "--no-tcp-ports", "--port", board.Link()},
        Password.toLatin1() + "\n", 120000);
    QVERIFY(run.finished);
    const QString all = run.out + run.err;
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(RunsOfThePassword(all, Password).isEmpty(), qPrintable(all));
    QCOMPARE(run.out.count("OPTION WIFI \"HomeNet\", \"********\""), 1); // the command, not its echo
    QVERIFY2(run.out.contains("OPTION WIFI HomeNet, " + QString(Password.size(), '*') + ", PICO"),
             qPrintable(run.out));
}

QTEST_GUILESS_MAIN(CliPasswordEchoTest)
#include "tst_cli_password_echo.moc"
