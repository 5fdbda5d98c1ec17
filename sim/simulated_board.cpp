/*
 * Runs a simulated MMBasic board as a small event queue on an outside clock: due_ holds one time
 * per timer, with -1 for off, and RunTimedWork carries out what has come due, earliest first.
 * Calls from the host side go through Advance before they look at or change anything, so restarts,
 * scans and joins due by then have already happened. Printed bytes pass through Emit into output_
 * with the time each becomes readable, and Available and Read hand over only those whose time has
 * come. at_ is the moment of the work in hand and can lie behind the clock; handlers reckon new
 * times from it.
 */
#include "sim/simulated_board.h"

#include "sim/simulated_port.h"

#include <algorithm>
#include <utility>

namespace {
// The firmware's own file on every board: a few bytes it rewrites at each start.
const QByteArray BootcountBytes("\x05\x00\x00\x00", 4);
} // namespace

SimulatedBoard::SimulatedBoard(Clock &clock, Preset preset) : SimulatedBoard(clock, preset, Knobs{}) {}

SimulatedBoard::SimulatedBoard(Clock &clock, Preset preset, Knobs startKnobs)
    : knobs(std::move(startKnobs)), clock_(clock)
{
    // due_ has no initial value of its own, so without this the first Advance would read garbage
    // times.
    due_.fill(-1);
    at_ = clock_.Now();
    lastOutputDue_ = at_;
    ApplyPreset(preset);
}

SimulatedBoard::~SimulatedBoard() = default;

std::vector<SimulatedBoard::Network> SimulatedBoard::DefaultNetworks()
{
    // Unsorted, with one name heard from two access points (the firmware prints only the first).
    return {
        {"HomeNet", -58, 6, "a4:91:b1:20:0c:32", 5},
        {"Neighbour WiFi", -82, 1, "38:10:d5:7e:aa:02", 4},
        {"PicoLab", -45, 11, "dc:a6:32:01:02:03", 5},
        {"HomeNet", -67, 6, "a4:91:b1:20:0c:31", 5},
    };
}

void SimulatedBoard::ApplyPreset(Preset preset)
{
    files.clear();
    files["bootcount"] = BootcountBytes;
    if (preset == Preset::Files) {
        files["blink.bas"] =
            "' blink the LED\r\nDo\r\n  Pin(GP25) = Not Pin(GP25)\r\n  Pause 500\r\nLoop\r\n";
        files["notes.txt"] = "garden lights: on at dusk\r\n";
        files["logo.bmp"] = QByteArray(1078, '\x42');
        directories << "web";
    }
    if (preset == Preset::Running) {
        files["blink.bas"] =
            "' blink the LED\r\nDo\r\n  Pin(GP25) = Not Pin(GP25)\r\n  Pause 500\r\nLoop\r\n";
        programMemory = *RunBufferText("blink.bas", files["blink.bas"]); // as RUN "blink.bas" leaves it
        state_ = State::Running;
    }
    if (preset == Preset::Configured) {
        WifiSettings wifi;
        wifi.ssid = "HomeNet";
        wifi.password = "garden-2024";
        wifi.itemCount = 2;
        options.wifi = wifi;
    }
    // Applied after the constructor has stored the caller's knobs, so the preset wins over them.
    if (preset == Preset::Ansi)
        knobs.ansiBeforeEveryPrompt = true;
}

// ---- Output ----

void SimulatedBoard::Emit(const QByteArray &bytes)
{
    // Counts even when no host holds the port, because the bytes are dropped only further down. LF
    // leaves the column alone, and bytes from 0x80 up fail the range test whether char is signed
    // or not.
    for (char byte : bytes) {
        if (byte == '\r')
            column_ = 1;
        else if (byte == '\b')
            column_ = std::max(column_ - 1, 1);
        else if (byte >= 0x20 && byte <= 0x7E)
            ++column_;
    }
    EmitTransferBytes(bytes);
}

// Bytes the firmware writes straight to the USB port, past its console's column count.
void SimulatedBoard::EmitTransferBytes(const QByteArray &bytes)
{
    // USB CDC: what the firmware prints while no host holds the port is thrown away.
    if (knobs.silent || connection_ == 0 || !present_ || bytes.isEmpty())
        return;
    // Starting no earlier than the last queued byte keeps output_ in time order, which lets
    // readers stop at the first future entry. With at_ 100, the last byte due at 110 and a delay
    // of 5, three new bytes come at 115, 120 and 125.
    qint64 t = std::max(at_, lastOutputDue_);
    for (char byte : bytes) {
        t += knobs.perByteDelayMs;
        output_.emplace_back(t, byte);
    }
    lastOutputDue_ = t;
    // Each output pushes the keep-alive back, so it fires only after idle time. The keep-alive
    // byte itself passes through here too, which arms the next one.
    if (knobs.keepAliveMs > 0)
        due_[KeepAlive] = t + knobs.keepAliveMs;
}

// ---- Time ----

void SimulatedBoard::Advance()
{
    RunTimedWork(clock_.Now());
}

// Looks for the earliest time afresh on every turn, since a handler may arm or cancel timers. On a
// tie the lower Timer value goes first, and the XMODEM receiver after the timers.
void SimulatedBoard::RunTimedWork(qint64 until)
{
    for (;;) {
        int which = -1;
        qint64 when = -1;
        for (int i = 0; i < TimerCount; ++i) {
            if (due_[i] >= 0 && (when < 0 || due_[i] < when)) {
                when = due_[i];
                which = i;
            }
        }
        const qint64 xmodemDue = xmodem_ ? xmodem_->NextDue() : -1;
        if (xmodemDue >= 0 && (when < 0 || xmodemDue < when)) {
            when = xmodemDue;
            // One past the last timer stands for the XMODEM receiver, which keeps its own due
            // time.
            which = TimerCount;
        }
        if (when < 0 || when > until)
            break;
        // Late work runs at its own due time, not at the clock's. After a Restart at 0 with the
        // default knobs, one Advance at 10000 still drops the port at 100 and brings it back at
        // 3100.
        at_ = std::max(at_, when);
        if (which == TimerCount) {
            EmitTransferBytes(xmodem_->OnTime(at_));
            if (xmodem_->outcome() != XmodemReceiver::Outcome::Running)
                FinishXmodem();
        } else {
            // Cleared before the handler runs, so that a handler can arm its own timer again, as
            // Chatter does.
            due_[which] = -1;
            OnTimer(which);
        }
    }
    at_ = std::max(at_, until);
}

// Advance has run everything due by now, so the timers left lie in the future. Bytes already
// readable are not counted as events.
qint64 SimulatedBoard::NextEventTime()
{
    Advance();
    const qint64 now = clock_.Now();
    qint64 next = -1;
    auto consider = [&](qint64 t) {
        if (t >= 0 && (next < 0 || t < next))
            next = t;
    };
    for (qint64 t : due_)
        consider(t);
    if (xmodem_)
        consider(xmodem_->NextDue());
    for (const auto &entry : output_) {
        if (entry.first > now) {
            consider(entry.first);
            break;
        }
    }
    return next;
}

namespace {

// Whether the timer finds the board on the network: the carried timer.bas asks MM.Info(TCPIP STATUS).
bool TimerOnNetwork(const SimulatedBoard &board)
{
    return board.TcpipStatus() == 3; // MM.INFO(TCPIP STATUS): joined, with an address
}

// The line the timer prints as it starts, as the carried timer.bas prints it.
QByteArray TimerStartUpLine(const SimulatedBoard &board)
{
    // Asked when the line is printed, so it reflects the network at that moment and not at boot.
    if (TimerOnNetwork(board))
        return ("Timer running at http://" + board.IpAddressText() + "/\r\n").toLatin1();
    return "Timer not on the network: no web pages. Check the Wi-Fi settings.\r\n";
}

} // namespace

void SimulatedBoard::OnTimer(int timer)
{
    switch (timer) {
    case PortGone:
        present_ = false;
        LoseConnection();
        // Restart can arm PortGone on an unplugged board too; the check leaves the return of power
        // to Replug.
        if (!knobs.staysAwayAfterRestart && !unplugged_)
            due_[PortBack] = at_ + knobs.restartMs;
        break;
    case PortBack:
        PowerOn();
        break;
    case Banner:
        Boot();
        break;
    case ScanDone:
        scanFailing_ = false;
        // The exchange empties the stored results, so a later scan cannot print them again.
        Emit(std::exchange(scanResultsDue_, QByteArray()));
        state_ = State::Prompt;
        EmitPrompt(false);
        ProcessPendingInput();
        break;
    case TimerLine:
        Emit(TimerStartUpLine(*this));
        break;
    case JoinDone:
        FinishJoin();
        break;
    case FileClosed:
        state_ = State::Prompt;
        EmitPrompt(true);
        ProcessPendingInput();
        break;
    case KeepAlive:
        if (connection_ != 0)
            Emit(QByteArray(1, knobs.keepAliveByte));
        break;
    case Chatter:
        if (connection_ != 0 && knobs.chatterIntervalMs > 0) {
            Emit(knobs.chatterText);
            // Reckoned from at_, so a clock jump loses no lines: at an interval of 1000, a jump of
            // 3500 after connecting gives lines at 1000, 2000 and 3000. An interval of 0 must not
            // get here, or RunTimedWork would never finish.
            due_[Chatter] = at_ + knobs.chatterIntervalMs;
        }
        break;
    }
}

// ---- Restarts and power ----

void SimulatedBoard::BeginRestart()
{
    ++restarts_;
    ++stateVersion_;
    state_ = State::Away;
    xmodem_.reset();
    timerProgram_ = false;
    line_.clear();
    pendingInput_.clear();
    due_[ScanDone] = -1;
    due_[TimerLine] = -1;
    due_[Banner] = -1;
    due_[JoinDone] = -1;
    due_[FileClosed] = -1;
    // The reply (often only the echo) gets out before USB drops.
    due_[PortGone] = at_ + knobs.restartGoneAfterMs;
}

void SimulatedBoard::Restart()
{
    Advance();
    BeginRestart();
}

// The USB port is there at once; the boot's output comes when the firmware gets to it.
void SimulatedBoard::PowerOn()
{
    present_ = true;
    pendingInput_.clear();
    if (knobs.bannerAfterMs <= 0) {
        Boot();
        return;
    }
    state_ = State::Starting;
    due_[Banner] = at_ + knobs.bannerAfterMs;
}

void SimulatedBoard::Boot()
{
    bootAt_ = at_;
    state_ = State::Prompt;
    line_.clear();
    listingLeft_.clear();
    timerProgram_ = false;
    ++stateVersion_;
    Emit(("\r" + knobs.banner +
          "\r\nCopyright 2011-2026 Geoff Graham\r\nCopyright 2016-2026 Peter Mather\r\n\r\n")
             .toLatin1());
    // With Wi-Fi settings stored the firmware joins before anything else; the rest of the boot waits.
    StartJoin();
    // The state was set to Prompt above, so Starting can only come from StartJoin, and the prompt
    // has to wait for the join to end.
    if (state_ == State::Starting)
        return;
    FinishBoot();
    ProcessPendingInput();
}

// After the join: the program in flash slot 1 when AUTORUN is set, else the prompt.
void SimulatedBoard::FinishBoot()
{
    // flashSlots counts from 0, so this is slot 1. Its content is only tested for being there; the
    // program started is the file named below.
    if (options.autorun.isEmpty() || flashSlots[0].isEmpty()) {
        EmitPrompt(false);
        return;
    }
    // The boot loader in slot 1 hands over to the timer program, through the program loader.
    Emit("Boot loader: starting timer.bas\r\n");
    RunProgramFile("timer.bas");
}

// Unlike a restart, takes effect at once and cancels every timer, PortBack included, so only
// Replug brings the port back.
void SimulatedBoard::Unplug()
{
    Advance();
    unplugged_ = true;
    present_ = false;
    state_ = State::Away;
    xmodem_.reset();
    timerProgram_ = false;
    for (qint64 &t : due_)
        t = -1;
    LoseConnection();
}

void SimulatedBoard::Replug()
{
    Advance();
    // A board that stayed away after a restart is not unplugged but not present either, so it gets
    // past this test and powers on.
    if (!unplugged_ && present_)
        return;
    unplugged_ = false;
    PowerOn();
}

void SimulatedBoard::StartProgram()
{
    Advance();
    state_ = State::Running;
    timerProgram_ = false;
}

// ---- Connections ----

bool SimulatedBoard::PortPresent()
{
    Advance();
    return present_;
}

bool SimulatedBoard::IsHeld()
{
    Advance();
    return connection_ != 0;
}

// Returns 0 when the port is away or held. Numbers start at 1 and go up, so a port object left
// from an earlier connection fails ConnectionAlive and cannot read or close the new one.
quint64 SimulatedBoard::Connect(const SerialSettings &settings)
{
    Advance();
    if (!present_ || connection_ != 0)
        return 0;
    connection_ = nextConnection_++;
    opens_.push_back(settings);
    output_.clear();
    // Drops the backlog of slow output meant for the previous host; otherwise the first new bytes
    // would wait behind it.
    lastOutputDue_ = at_;
    if (knobs.keepAliveMs > 0)
        due_[KeepAlive] = at_ + knobs.keepAliveMs;
    if (knobs.chatterIntervalMs > 0)
        due_[Chatter] = at_ + knobs.chatterIntervalMs;
    return connection_;
}

std::unique_ptr<SerialDevice> SimulatedBoard::OpenPort(const SerialSettings &settings)
{
    const quint64 connection = Connect(settings);
    if (connection == 0)
        return nullptr;
    return std::make_unique<SimulatedPort>(*this, connection);
}

// Ends only the host's side: state_ is untouched, so a running program goes on without a listener.
void SimulatedBoard::LoseConnection()
{
    connection_ = 0;
    output_.clear();
    due_[KeepAlive] = -1;
    due_[Chatter] = -1;
}

void SimulatedBoard::Close(quint64 connection)
{
    Advance();
    if (ConnectionAlive(connection))
        LoseConnection();
}

qint64 SimulatedBoard::Available(quint64 connection)
{
    Advance();
    if (!ConnectionAlive(connection))
        return 0;
    const qint64 now = clock_.Now();
    qint64 count = 0;
    for (const auto &entry : output_) {
        if (entry.first > now)
            break;
        ++count;
    }
    return count;
}

qint64 SimulatedBoard::Read(quint64 connection, char *buffer, qint64 count)
{
    // Takes the smaller of what is readable and what was asked for: with 5 ready and a count of 3,
    // two stay queued. A negative count reads nothing and returns 0.
    const qint64 ready = std::min(Available(connection), count);
    for (qint64 i = 0; i < ready; ++i) {
        buffer[i] = output_.front().second;
        output_.pop_front();
    }
    return std::max<qint64>(ready, 0);
}

qint64 SimulatedBoard::Write(quint64 connection, const char *buffer, qint64 count)
{
    Advance();
    if (!ConnectionAlive(connection) || count <= 0)
        return 0;
    // The connection is checked before each byte, so bytes after its loss are neither recorded nor
    // taken, though the return value is still the whole count.
    for (qint64 i = 0; i < count && ConnectionAlive(connection); ++i) {
        written_.append(buffer[i]);
        TakeByte(buffer[i]);
    }
    return count;
}

// Walks the whole map because its keys are case-sensitive; of two names differing only in case,
// the first in map order is found. The pointer is into files and must not be used once that entry
// is erased.
const QByteArray *SimulatedBoard::FindFile(const QString &name) const
{
    // The board's FAT file system ignores case in names.
    for (const auto &entry : files) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return &entry.second;
    }
    return nullptr;
}

bool SimulatedBoard::RemoveFile(const QString &name)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it->first.compare(name, Qt::CaseInsensitive) == 0) {
            files.erase(it);
            // Leaves at once, as the erased iterator cannot be advanced; one call removes at most
            // one entry.
            return true;
        }
    }
    return false;
}
