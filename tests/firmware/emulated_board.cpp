#include "emulated_board.h"
#include "pty_console.h"
#include "support/board_sim_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// The limits below only bound a board that has stopped answering; a board that answers ends every
// wait at once, however slow the machine makes it.
// The start script waits up to 240 s for the first prompt (a radio board whose stored network is out
// of range is held 30 emulated seconds); this one only bounds a script that hangs.
constexpr int StartLimitMs = 400000;
// SIGTERM makes the emulator save its flash image, which a later start of the same board reads.
constexpr int StopLimitMs = 120000;
constexpr int LogTailLines = 80;

QString BoardFolder()
{
    return qEnvironmentVariable("PICO_EMULATED_BOARD_DIR");
}

// The emulator runs as a child of the start script, which has ended: the pid is not ours to wait
// for, so it counts as gone once the process table has no live process of that number.
bool Alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype close = fields.lastIndexOf(')');
    return close >= 0 && fields.mid(close + 2, 1) != "Z";
}

} // namespace

QString EmulatedBoard::MissingReason()
{
    const QString folder = BoardFolder();
    if (folder.isEmpty() || !QFileInfo(folder + "/start").isExecutable())
        return QStringLiteral("the emulated board is not at its folder (../shared/emulated-board beside the "
                              "clone or beside the clone it was made from)");
    if (QStandardPaths::findExecutable("node").isEmpty())
        return QStringLiteral("node is not installed: the emulated board needs it");
    if (QStandardPaths::findExecutable("python3").isEmpty())
        return QStringLiteral("python3 is not installed: the emulated board needs it");
    return QString();
}

bool EmulatedBoard::Required()
{
    return qEnvironmentVariable("PICO_FIRMWARE_TESTS") == QLatin1String("required");
}

QString EmulatedBoard::HostLinkMissingReason()
{
    const QString missing = MissingReason();
    if (!missing.isEmpty())
        return missing;
    if (geteuid() != 0)
        return QStringLiteral("not root: the host link needs a network namespace and a TAP device");
    // The link's own way in, with nothing at its other end: it makes the namespace and the device,
    // runs the command there and ends with its status.
    const ProgramRun tried =
        RunExecutable(QStandardPaths::findExecutable("python3"),
                      {BoardFolder() + "/hostlink.py", "9", "--", "/bin/true"}, {}, 30000);
    if (!tried.finished || tried.exitCode != 0)
        return QStringLiteral("no network namespace with a TAP device can be made here: ") +
               (tried.err + tried.out).trimmed().section(QLatin1Char('\n'), -1);
    return QString();
}

ProgramRun EmulatedBoard::Send(const QStringList &options, const QString &password) const
{
    return RunProgram("pico-wifi-setup-cli",
                      QStringList{"send", "--port", Link()} + options + QStringList{"--password-stdin"},
                      (password + "\n").toUtf8());
}

ProgramRun EmulatedBoard::RunOnHostLink(int port, const QString &program, const QStringList &arguments,
                                        const QByteArray &input, int timeoutMs)
{
    // The options before the port: everything after it is the command.
    return RunExecutable(QStandardPaths::findExecutable("python3"),
                         QStringList{BoardFolder() + "/hostlink.py", "--ip", "192.168.4.2/24",
                                     QString::number(port), "--", BinPath(program)} +
                             arguments,
                         input, timeoutMs);
}

EmulatedBoard::EmulatedBoard(BoardBuild build, const QString &flashImage, const QJsonObject &radioConfig,
                             int hostLinkPort)
{
    QStringList arguments{Link(),
                          build == BoardBuild::Radio ? QStringLiteral("radio") : QStringLiteral("web")};
    if (!flashImage.isEmpty())
        arguments << flashImage;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The emulator records every chunk of console output in its log, with the emulated time.
    environment.insert(QStringLiteral("BOARD_LOG"), dir_.filePath("board.log"));
    environment.insert(QStringLiteral("BOARD_TRACE"), QStringLiteral("1"));
    if (!radioConfig.isEmpty()) {
        // The emulator writes these over the simulated chip's built-in settings before it boots.
        QFile config(dir_.filePath("radio.json"));
        if (!config.open(QIODevice::WriteOnly) || config.write(QJsonDocument(radioConfig).toJson()) < 0)
            return;
        environment.insert(QStringLiteral("FAKERADIO_CONFIG"), config.fileName());
    }
    if (hostLinkPort > 0)
        environment.insert(QStringLiteral("FAKERADIO_HOSTLINK"), QString::number(hostLinkPort));
    QProcess start;
    start.setProcessEnvironment(environment);
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(BoardFolder() + "/start", arguments);
    if (!start.waitForFinished(StartLimitMs) || start.exitCode() != 0)
        return;
    const QByteArray out = start.readAllStandardOutput();
    const QRegularExpressionMatch pid = QRegularExpression("pid (\\d+)").match(QString::fromLatin1(out));
    if (pid.hasMatch())
        pid_ = pid.captured(1).toLongLong();
}

EmulatedBoard::~EmulatedBoard()
{
    Stop();
    // What went to the board and what it printed, with the emulated times, is what tells a failure
    // on a busy machine apart from a fault in the tool.
    if (QTest::currentTestFailed())
        qInfo("the emulated board's console, last lines (IN: typed to it, OUT: printed):\n%s",
              LogTail(LogTailLines).constData());
}

QByteArray EmulatedBoard::LogTail(int lines) const
{
    QFile log(dir_.filePath("board.log"));
    if (!log.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(no log)");
    const QList<QByteArray> all = log.readAll().split('\n');
    return all.mid(qMax<qsizetype>(0, all.size() - lines)).join('\n');
}

void EmulatedBoard::Stop()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_t(pid_), SIGTERM);
    QDeadlineTimer deadline(StopLimitMs);
    while (Alive(pid_) && !deadline.hasExpired())
        QThread::msleep(50);
    if (Alive(pid_))
        ::kill(pid_t(pid_), SIGKILL);
    pid_ = -1;
}

QString EmulatedBoard::Ask(const QString &command, int timeoutMs)
{
    heard_.clear();
    PtyConsole console(Link(), heard_);
    if (!console.IsOpen() || !console.ReachPrompt())
        return QString();
    const QByteArray reply = Unwrapped(console.Exchange(command.toLatin1(), timeoutMs));
    const QByteArray echo = command.toLatin1() + "\r\n";
    const qsizetype at = reply.indexOf(echo);
    if (at < 0)
        return QString();
    QString text = PlainConsoleText(reply.mid(at + echo.size()));
    if (text.endsWith(QLatin1String("> ")))
        text.chop(2);
    return text;
}

void EmulatedBoard::Type(const QByteArray &bytes)
{
    heard_.clear();
    PtyConsole console(Link(), heard_);
    if (!console.IsOpen() || !console.ReachPrompt())
        return;
    console.Write(bytes);
    // The console closes only once the echo is read: the board's USB stalls on an unread console.
    // The line editor echoes Enter as CR LF.
    QByteArray echo = bytes;
    echo.replace("\r", "\r\n");
    console.ReadUntil(PromptLimitMs,
                      [&echo](const QByteArray &got) { return Unwrapped(got).contains(echo); });
}

bool EmulatedBoard::ReceiveFile(const QString &name, const QByteArray &content)
{
    heard_.clear();
    if (QStandardPaths::findExecutable("sx").isEmpty())
        return false;
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    PtyConsole console(Link(), heard_);
    if (!console.IsOpen() || !console.ReachPrompt())
        return false;
    return console.SendFile("XMODEM RECEIVE \"" + name.toLatin1() + "\"", file.fileName());
}

QString EmulatedBoard::Heard() const
{
    QString text;
    for (const char byte : heard_) {
        const uchar c = uchar(byte);
        if (c == '\r')
            text += QLatin1String("\\r");
        else if (c == '\n')
            text += QLatin1String("\\n");
        else if (c == 0x1b)
            text += QLatin1String("\\e");
        else if (c < 0x20 || c >= 0x7f)
            text += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(char(c));
    }
    return text;
}

QByteArray EmulatedBoard::Output()
{
    QFile trace(dir_.filePath("board.log"));
    if (!trace.open(QIODevice::ReadOnly) || !trace.seek(traceRead_))
        return output_;
    // Lines "[real s] OUT v=<emulated s> <the chunk as a JSON string of Latin-1 characters>"; a line
    // still being written is left for the next call.
    const QByteArray text = trace.readAll();
    const qsizetype end = text.lastIndexOf('\n') + 1;
    traceRead_ += end;
    for (const QByteArray &line : text.left(end).split('\n')) {
        const qsizetype out = line.indexOf("] OUT v=");
        const qsizetype chunk = line.indexOf(' ', out + 8);
        if (out < 0 || chunk < 0)
            continue;
        const QJsonArray parsed = QJsonDocument::fromJson("[" + line.mid(chunk + 1) + "]").array();
        output_ += parsed.at(0).toString().toLatin1();
    }
    return output_;
}

bool EmulatedBoard::AwaitOutput(const std::function<bool(const QByteArray &)> &seen, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!seen(Output())) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100); // the record is a file: looked at again a little later
    }
    return true;
}

QString PlainConsoleText(const QByteArray &bytes)
{
    QString text = QString::fromLatin1(bytes);
    static const QRegularExpression sequence(QStringLiteral("\x1b\\[[0-9;?]*[A-Za-z]"));
    text.remove(sequence);
    text.remove(QLatin1Char('\r'));
    return text;
}
