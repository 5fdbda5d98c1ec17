#pragma once

#include "seams/clock.h"
#include "seams/serial_device.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A serial device that plays a script on the test's clock, for console-exchange tests that need
// exact control over what arrives when. It answers to one device name and is exclusive: while one
// device is open on it, a second open fails.
//
// Script: bytes that become readable at a given time, or a given time after a written block equal
// to a given text; opens that fail; a stretch of time during which the port is gone (open devices
// go dead and stay dead, opens fail). Record: every write, read, open and line change, with times.
class ScriptedBoard : public SerialDeviceProvider {
public:
    struct Write {
        qint64 time;
        QByteArray bytes;
    };
    struct OpenRecord {
        qint64 time;
        QString deviceName;
        SerialSettings settings;
    };
    struct Line {
        qint64 time;
        SerialLine line;
        bool on;
    };

    explicit ScriptedBoard(Clock &clock, QString deviceName = QStringLiteral("COM5"));

    // Script.
    void ReplyAt(qint64 time, const QByteArray &bytes);
    // Every write of exactly `written` makes `reply` readable `delay` ms later.
    void Answer(const QByteArray &written, const QByteArray &reply, qint64 delay = 0);
    void FailNextOpens(int count) { failOpens_ = count; }
    // From `from` on the port is gone; from `back` on it opens again (-1: never).
    void GoneBetween(qint64 from, qint64 back = -1);
    // A device that reports bytes waiting and then reads none of them.
    void ReportPhantomBytes(bool on) { phantom_ = on; }

    // Record.
    const QList<Write> &Writes() const { return writes_; }
    QByteArray Written() const;
    const QList<OpenRecord> &Opens() const { return opens_; }
    int FailedOpens() const { return failedOpens_; }
    const QList<Line> &Lines() const { return lines_; }
    const QList<qint64> &ReadSizes() const { return readSizes_; }
    bool IsOpen() const { return openDevice_ != 0; }

    std::unique_ptr<SerialDevice> Open(const QString &deviceName, const SerialSettings &settings,
                                       const OpenWait &wait = OpenWait()) override;
    OpenFailure LastOpenFailure() const override { return lastFailure_; }

private:
    class Device;
    friend class Device;
    struct Pending {
        qint64 time;
        QByteArray bytes;
    };
    struct Rule {
        QByteArray written;
        QByteArray reply;
        qint64 delay;
    };

    bool Gone() const;
    bool Alive(int id) const;
    void Promote();
    qint64 NextArrival() const;
    void Schedule(qint64 time, const QByteArray &bytes);
    void Closed(int id);

    Clock &clock_;
    QString deviceName_;
    QList<Pending> pending_;
    QByteArray readable_;
    QList<Rule> rules_;
    QList<Write> writes_;
    QList<OpenRecord> opens_;
    QList<Line> lines_;
    QList<qint64> readSizes_;
    int failOpens_ = 0;
    int failedOpens_ = 0;
    OpenFailure lastFailure_ = OpenFailure::None;
    qint64 goneFrom_ = -1;
    qint64 goneUntil_ = -1;
    int openDevice_ = 0; // id of the open device, 0 when none
    int nextId_ = 1;
    qint64 openedAt_ = 0;
    bool phantom_ = false;
};
