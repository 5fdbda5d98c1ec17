#pragma once

#include "foundation/tool_context.h"
#include "link/console_text.h"
#include "link/operation_log.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The board's serial port: opened by name, found again by its USB serial number after a restart,
// closed by Close, a new Open or the destructor; its bytes, and the console text read from them.
class ConsolePort {
public:
    static constexpr qint64 OpenRetryPauseMs = 500; // between failed opens
    static constexpr qint64 SettleMs = 500;         // after DTR and RTS are raised

    ConsolePort(ToolContext &tool, OperationLog &log);
    ~ConsolePort();
    ConsolePort(const ConsolePort &) = delete;
    ConsolePort &operator=(const ConsolePort &) = delete;

    // Tries the name until `seconds` have passed (once at least), and takes note of the board's USB
    // serial number there, by which it is found again after a restart.
    bool Open(const QString &portName, int seconds);
    // Open for a board coming back from a restart: with its USB serial number known, only the one
    // port that carries that number is opened, the old name included (a port under the old name with
    // another number is another board, and when two ports carry the number neither is opened, which is
    // logged). A board found under a new name is logged and becomes PortName(). Without a serial
    // number, only the old name is tried.
    bool Reopen(int seconds, const std::function<bool()> &stopped);
    void Close();
    bool IsOpen() const { return device_ != nullptr; }
    // The port is open but its device went away (a board unplugged or restarting).
    bool Gone() const { return device_ && device_->Gone(); }
    // Why the last open failed; None when it succeeded.
    OpenFailure LastOpenFailure() const { return lastFailure_; }
    // What to tell the user after "Could not open <port>.": the last open's cause and its fix.
    QString OpenAdvice(const QString &portName) const;
    // The fix the user is pointed at after the last open failed; empty when there is none.
    QString OpenFix(const QString &portName) const;
    // The board's port name: the one opened, or the one it came back under after a restart.
    QString PortName() const { return portName_; }

    // Bytes. Each does nothing and returns 0 on a closed port.
    qint64 BytesWaiting();
    qint64 Read(char *buffer, qint64 count);
    qint64 Write(const char *buffer, qint64 count);
    qint64 WriteText(const QString &text);
    // A pause that ends early when input is waiting (a plain pause when the port is closed).
    void WaitForInput(qint64 milliseconds);

    // Reads up to `count` waiting bytes and appends them to `text` as console text (see
    // AppendConsoleBytes), an escape sequence cut by a read going on in the next one. Returns how
    // many bytes were read.
    qint64 ReadText(QString &text, qint64 count);
    // How many prompts the console has shown as its line editor prints them, since the port opened.
    int EditorPrompts() const { return textState_.editorPrompts; }
    // Bytes read since the port was opened.
    qint64 BytesSinceOpen() const { return bytesSinceOpen_; }

private:
    bool OpenAndRaiseLines(const QString &portName);
    bool OpenBySerialNumber(qint64 deadline, const std::function<bool()> &stopped);
    bool OpenByName(qint64 deadline, const std::function<bool()> &stopped);
    QStringList PortsWithSerialNumber() const;

    ToolContext &tool_;
    OperationLog &log_;
    std::unique_ptr<SerialDevice> device_;
    OpenFailure lastFailure_ = OpenFailure::None;
    ConsoleTextState textState_;
    QString portName_;  // the board's, followed across restarts
    QString usbSerial_; // the board's, read when it was opened; empty when unknown
    qint64 bytesSinceOpen_ = 0;
};
