#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// pico-board-sim as a separate process: a simulated board on a real pseudo-terminal, reached by the
// symlink Link(), whose state the test reads from the JSON file the simulator keeps up to date.
class BoardSimProcess {
public:
    // extraArguments: --preset, --xmodem, --restart-ms, ...
    explicit BoardSimProcess(const QStringList &extraArguments = {});
    ~BoardSimProcess();

    bool Started() const { return started_; }
    QString Link() const { return dir_.filePath("board"); }
    QJsonObject State() const;
    // The board is gone at once, as one pulled out of its USB socket.
    void Pull() { process_.kill(); }

private:
    QTemporaryDir dir_;
    QProcess process_;
    bool started_ = false;
};

// A front-end program of the build (build/bin), run to its end.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
    bool finished = false;
};
ProgramRun RunProgram(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                      int timeoutMs = 600000);
// The same for an executable named by its path (an interpreter, a wrapper around the tool's program).
ProgramRun RunExecutable(const QString &path, const QStringList &arguments, const QByteArray &input = {},
                         int timeoutMs = 600000);
// The exit code and the end of what the program printed, for a failure message: QtTest cuts a long
// message, and the reason for a failure is at the end of the transcript.
QString TranscriptEnd(const ProgramRun &run);
QString BinPath(const QString &program);

// What the command line prints for a run over several boards: each board's lines, then a blank line
// and the table that ends it. The first line before the table that is not one board's, whole and
// under its port once; empty when every line is.
QString LineUnderNoPort(const QString &out, const QStringList &ports);
// The table's row for a port, its cells as printed (two spaces or more between them); empty when the
// table has none.
QStringList TableRowOf(const QString &out, const QString &port);
