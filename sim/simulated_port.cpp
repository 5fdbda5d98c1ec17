/*
 * Reads, writes and polling go to the board under this port's connection number, once Board() has
 * found the board still there. WaitForInput alternates between polling and sleeping on the board's
 * clock. Line states are only remembered here.
 */
#include "sim/simulated_port.h"

#include "sim/simulated_board.h"

#include <algorithm>

SimulatedPort::SimulatedPort(SimulatedBoard &board, quint64 connection)
    : board_(board), boardAlive_(board.AliveToken()), connection_(connection)
{
}

SimulatedPort::~SimulatedPort()
{
    if (SimulatedBoard *board = Board())
        board->Close(connection_);
}

SimulatedBoard *SimulatedPort::Board() const
{
    // The reference cannot tell that its board is gone; the expired token can.
    return boardAlive_.expired() ? nullptr : &board_;
}

bool SimulatedPort::Lost() const
{
    return !Board() || !board_.ConnectionAlive(connection_);
}

qint64 SimulatedPort::BytesWaiting()
{
    return Board() ? board_.Available(connection_) : 0;
}

qint64 SimulatedPort::Read(char *buffer, qint64 count)
{
    return Board() ? board_.Read(connection_, buffer, count) : 0;
}

qint64 SimulatedPort::Write(const char *buffer, qint64 count)
{
    return Board() ? board_.Write(connection_, buffer, count) : 0;
}

void SimulatedPort::SetLine(SerialLine line, bool on)
{
    (line == SerialLine::Dtr ? dtr_ : rts_) = on;
}

void SimulatedPort::WaitForInput(qint64 milliseconds)
{
    if (!Board())
        return;
    Clock &clock = board_.clock();
    const qint64 deadline = clock.Now() + std::max<qint64>(milliseconds, 0);
    while (BytesWaiting() == 0) {
        const qint64 now = clock.Now();
        if (now >= deadline)
            return;
        // Sleep only until the board next does something, so input is seen the moment it is due.
        qint64 step = deadline - now;
        const qint64 next = board_.NextEventTime();
        // A next event at or before now sets no bound, so the sleep runs to the deadline: with now
        // 100 and deadline 150, an event at 120 gives a step of 20, one at 90 a step of 50.
        if (next > now)
            step = std::min(step, next - now);
        clock.Sleep(std::max<qint64>(step, 1));
    }
}
