#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal whose master side the test plays: the slave is the "serial port" the tool
// opens by path, the master is the board's end.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool IsValid() const { return master_ >= 0; }
    QString SlavePath() const { return slavePath_; }

    void Send(const QByteArray &bytes);
    // Everything that arrives within `milliseconds`; returns as soon as `until` has been seen
    // (when given).
    QByteArray Receive(int milliseconds, const QByteArray &until = QByteArray());
    // The board's end goes away, as a USB port does when the board restarts.
    void CloseMaster();
    int MasterFd() const { return master_; }

private:
    int master_ = -1;
    QString slavePath_;
};
