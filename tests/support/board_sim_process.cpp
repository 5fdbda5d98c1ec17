/*
 * Runs the build's programs as child processes for tests and picks apart the text they print. The
 * simulator lives as long as its BoardSimProcess, and the two meet in a temporary directory that
 * holds the link and the state file. Other programs run until they end or time out, and their
 * output is gathered into a ProgramRun.
 */
#include "board_sim_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

QString BinPath(const QString &program)
{
    return qEnvironmentVariable("PICO_BIN_DIR") + "/" + program;
}

BoardSimProcess::BoardSimProcess(const QStringList &extraArguments)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(BinPath("pico-board-sim"),
                   QStringList{"--link", Link(), "--state", dir_.filePath("state.json")} + extraArguments);
    if (!process_.waitForStarted(5000))
        return;
    // A started process may not have made its link yet, so wait up to 5 s more. exists() follows a
    // symlink: one whose target is gone counts as absent.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && !QFileInfo(Link()).exists())
        QThread::msleep(10);
    started_ = QFileInfo(Link()).exists();
}

BoardSimProcess::~BoardSimProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate(); // SIGTERM: the simulator removes its link and ends
    if (!process_.waitForFinished(5000))
        process_.kill();
}

QJsonObject BoardSimProcess::State() const
{
    QFile file(dir_.filePath("state.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

ProgramRun RunProgram(const QString &program, const QStringList &arguments, const QByteArray &input,
                      int timeoutMs)
{
    return RunExecutable(BinPath(program), arguments, input, timeoutMs);
}

ProgramRun RunExecutable(const QString &path, const QStringList &arguments, const QByteArray &input,
                         int timeoutMs)
{
    ProgramRun run;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForStarted(5000))
        return run;
    process.write(input);
    // Ends the program's input; one that reads to the end would otherwise wait until the timeout.
    process.closeWriteChannel();
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished)
        process.kill();
    // Means something only when `finished` is true.
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString TranscriptEnd(const ProgramRun &run)
{
    constexpr qsizetype Shown = 800; // QtTest keeps about 1,000 characters of a message
    const QString all = run.out + run.err;
    const QString tail = all.size() <= Shown ? all : "[...]\n" + all.right(Shown);
    return "exit " + QString::number(run.exitCode) + "\n" + tail;
}

QString LineUnderNoPort(const QString &out, const QStringList &ports)
{
    for (const QString &line : out.split('\n')) {
        if (line.isEmpty() || line.startsWith("port "))
            return QString(); // the blank line before the table
        bool prefixed = false;
        for (const QString &port : ports) {
            // Tested first, because a doubled prefix such as "COM5: COM5: done" would also pass
            // the test for a single one.
            if (line.startsWith(port + ": " + port + ":"))
                return line;
            prefixed = prefixed || line == port + ":" || line.startsWith(port + ": ");
        }
        if (!prefixed)
            return line;
    }
    return QString();
}

QStringList TableRowOf(const QString &out, const QString &port)
{
    // Without a match this is -1, so the search below covers the whole text.
    const qsizetype table = out.lastIndexOf("\nport ");
    for (const QString &line : out.mid(table + 1).split('\n')) {
        // The space keeps COM1 from matching the row of COM10.
        if (line.startsWith(port + " "))
            return line.split(QRegularExpression("\\s{2,}"));
    }
    return {};
}
