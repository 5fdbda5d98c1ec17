#pragma once

#include "seams/serial_device.h"

#include <memory>

class SimulatedBoard;

// One open connection to a SimulatedBoard, behind the serial device seam. Output is readable once
// the board's clock has reached its time; WaitForInput moves that clock (Clock::Sleep) only as far
// as the next moment something can arrive. Once the board restarts or is unplugged the connection
// is lost for good: reads give nothing and writes return 0 until it is closed and opened again.
// It must not outlive its board; a port whose board is gone behaves as lost.
class SimulatedPort : public SerialDevice {
public:
    SimulatedPort(SimulatedBoard &board, quint64 connection);
    ~SimulatedPort() override;

    qint64 BytesWaiting() override;
    qint64 Read(char *buffer, qint64 count) override;
    qint64 Write(const char *buffer, qint64 count) override;
    void SetLine(SerialLine line, bool on) override;
    void WaitForInput(qint64 milliseconds) override;
    bool Gone() const override { return Lost(); }

    bool Lost() const;
    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }

private:
    SimulatedBoard *Board() const; // nullptr once the board is gone

    SimulatedBoard &board_;
    std::weak_ptr<const bool> boardAlive_;
    quint64 connection_;
    bool dtr_ = false;
    bool rts_ = false;
};
