// The MMBasic console of the simulated board: line editing with echo, the prompt, and the commands.
#include "sim/simulated_board.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace {
constexpr char CtrlC = 0x03;     // stops a running program
constexpr char Backspace = 0x08; // rubs out the character before the cursor
constexpr char Delete = 0x7F;    // the firmware's DEL takes the character under the cursor
constexpr int MaxInputLineLength =
    254; // the line editor takes no more; further characters are dropped unseen
constexpr unsigned char LastPrintable = 0x7E;
constexpr int MaxFileNameLength = 63; // FF_MAX_LFN of the RP2040 builds: a longer name is an error
// 0x80 to 0x9F are the console's function and editing keys; F2 (0x92) types RUN and Enter, the
// others do nothing a line could show.
constexpr unsigned char RunKey = 0x92;
// WEB SCAN returns this long after it started when no result came (started or not); each result
// puts it off to 5 s after that result.
constexpr qint64 ScanGivesUpMs = 500;

// What MMBasic prints after an error and after Ctrl-C, before the prompt: cursor on (ESC[?25h),
// white on black (ESC[97;40m).
const QByteArray CursorAndColours("\x1b[?25h\x1b[97;40m");
// The ansi preset's console also sets the terminal's window title (OSC 0 ... BEL).
const QByteArray WindowTitle("\x1b]0;PicoMite\x07");
// The line editor switches the terminal's autowrap on as it starts each input line.
const QByteArray AutowrapOn("\x1b[?7h");
// The line editor's redraw after a backspace clears from the cursor to the end of the screen.
const QByteArray EraseToEnd("\x1b[0J");

// MMBasic prints a number that is not negative with a leading space.
QString PrintedNumber(qint64 number)
{
    return (number >= 0 ? " " : "") + QString::number(number);
}

QRegularExpression Pattern(const char *text)
{
    return QRegularExpression(QString::fromLatin1(text), QRegularExpression::CaseInsensitiveOption);
}
} // namespace

void SimulatedBoard::EmitPrompt(bool withAnsi)
{
    if (knobs.noPrompt)
        return;
    QByteArray bytes;
    if (knobs.ansiBeforeEveryPrompt)
        bytes = CursorAndColours + WindowTitle;
    else if (withAnsi && knobs.ansiBeforePrompt)
        bytes = CursorAndColours;
    bytes += "> ";
    if (knobs.autowrapAtEachLine)
        bytes += AutowrapOn;
    Emit(bytes);
}

// An error starts a line of its own: after the echo's line end (or the XMODEM receiver's last byte,
// which the firmware does not count) there is nothing to add, after other printed text a line end.
void SimulatedBoard::EmitError(const QString &message)
{
    if (!AtLineStart())
        Emit("\r\n");
    Emit((knobs.errorPrefix + message + "\r\n").toLatin1());
    EmitPrompt(true);
}

// Ctrl-C: the colours go back first, then a new line unless the cursor already stands at the start of
// one (a stopped program that ended its last line gets none), then the prompt.
void SimulatedBoard::EmitBreak()
{
    const bool newLine = !AtLineStart(); // checked before the colour sequence, whose letters count
    if (knobs.ansiBeforePrompt && !knobs.ansiBeforeEveryPrompt)
        Emit(CursorAndColours);
    if (newLine)
        Emit("\r\n");
    EmitPrompt(false);
}

void SimulatedBoard::TakeByte(char byte)
{
    if (knobs.keepAliveMs > 0 && connection_ != 0)
        due_[KeepAlive] = at_ + knobs.keepAliveMs;
    switch (state_) {
    case State::Away:
        return;
    case State::Xmodem:
        EmitTransferBytes(xmodem_->Take(byte, at_));
        if (xmodem_->outcome() != XmodemReceiver::Outcome::Running)
            FinishXmodem();
        return;
    case State::Running:
        if (byte != CtrlC || knobs.ignoresCtrlC) {
            TakeProgramInput(byte);
            return;
        }
        state_ = State::Prompt;
        timerProgram_ = false;
        due_[TimerLine] = -1;
        ++stateVersion_;
        EmitBreak();
        return;
    case State::Closing:
        ++keysWhileClosing_;
        pendingInput_.append(byte);
        return;
    case State::Starting:
        // The firmware is still starting (before its banner, or in the Wi-Fi driver's connect call) and
        // reads nothing: what comes waits in the USB buffer until the prompt.
        pendingInput_.append(byte);
        return;
    case State::Busy:
        if (byte == CtrlC && scanFailing_)
            return;
        if (byte != CtrlC) {
            pendingInput_.append(byte); // typed ahead; the console reads it after the command
            return;
        }
        due_[ScanDone] = -1;
        state_ = State::Prompt;
        EmitBreak();
        return;
    case State::Prompt:
        TakeConsoleByte(byte);
        return;
    case State::Paging:
        state_ = State::Prompt;
        if (byte == CtrlC) {
            listingLeft_.clear();
            EmitBreak();
            return;
        }
        Emit("\r                 \r"); // rubs out "PRESS ANY KEY ..."
        EmitListing(std::exchange(listingLeft_, QByteArray()));
        return;
    }
}

// What was typed while the board was busy: the console reads it at the prompt; a program started
// meanwhile (AUTORUN after the boot's join) is stopped by a Ctrl-C in it.
void SimulatedBoard::ProcessPendingInput()
{
    while ((state_ == State::Prompt || state_ == State::Running) && !pendingInput_.isEmpty()) {
        const char byte = pendingInput_.at(0);
        pendingInput_.remove(0, 1);
        if (state_ == State::Prompt)
            TakeConsoleByte(byte);
        else
            TakeByte(byte);
    }
}

// A program at INPUT echoes what is typed and takes the line at CR; any other program does not
// read the console.
void SimulatedBoard::TakeProgramInput(char byte)
{
    if (knobs.programPrompt.isEmpty())
        return;
    if (byte == '\r') {
        programInput_ << QString::fromLatin1(std::exchange(programLine_, QByteArray()));
        Emit("\r\n" + knobs.programPrompt);
        return;
    }
    const unsigned char code = static_cast<unsigned char>(byte);
    if (code < 32 || code > LastPrintable)
        return;
    programLine_.append(byte);
    Emit(QByteArray(1, byte));
}

void SimulatedBoard::TakeConsoleByte(char byte)
{
    if (byte == '\r') {
        Emit("\r\n");
        const QString line = QString::fromLatin1(line_);
        line_.clear();
        ExecuteLine(line);
        return;
    }
    if (byte == CtrlC) {
        line_.clear();
        EmitBreak();
        return;
    }
    if (byte == Backspace) {
        if (line_.isEmpty())
            return;
        // The editor redraws the line: back to its start, erase to the end of the screen, the line again.
        const QByteArray back(line_.size(), '\b');
        line_.chop(1);
        Emit(back + EraseToEnd + line_);
        return;
    }
    if (byte == Delete)
        return; // the cursor stands at the end of the line (no cursor keys here): nothing under it
    const unsigned char code = static_cast<unsigned char>(byte);
    if (code == RunKey) {
        for (char key : QByteArray("RUN\r"))
            TakeConsoleByte(key);
        return;
    }
    // Control characters (LF after CR, a terminal's escape sequences), the other function keys and
    // everything above them are not part of a line: only printable ASCII is kept.
    if (code < 32 || code > LastPrintable || line_.size() >= MaxInputLineLength)
        return;
    line_.append(byte);
    QByteArray echo(1, byte);
    // After the character that fills a screen row the editor writes a space and a backspace, so that
    // the terminal wraps there: with 80 columns and "> ", after the 78th, 158th and 238th character.
    // Other boards' editors end the row with a line end instead.
    if (knobs.screenWidth > 0 && (knobs.promptLength + line_.size()) % knobs.screenWidth == 0) {
        switch (knobs.echoWrap) {
        case Knobs::EchoWrap::SpaceBackspace:
            echo += " \b";
            break;
        case Knobs::EchoWrap::CrLf:
            echo += "\r\n";
            break;
        case Knobs::EchoWrap::LoneCr:
            echo += "\r";
            break;
        }
    }
    Emit(echo);
}

void SimulatedBoard::ExecuteLine(const QString &rawLine)
{
    const QString line = rawLine.trimmed();
    if (line.isEmpty()) {
        EmitPrompt(false);
        return;
    }
    commands_ << line;
    ++stateVersion_;
    if (knobs.customReply) {
        if (std::optional<QByteArray> reply = knobs.customReply(line)) {
            Emit(knobs.replyNoise + *reply);
            EmitPrompt(false);
            return;
        }
    }
    Emit(knobs.replyNoise);
    const QString upper = line.simplified().toUpper();
    if (upper == "OPTION LIST") {
        Emit(OptionListText().toLatin1());
        EmitPrompt(false);
        return;
    }
    if (upper == "FILES") {
        EmitListing(FilesText().toLatin1());
        return;
    }
    if (upper == "WEB SCAN") {
        StartScan();
        return;
    }
    if (ExecuteReports(line))
        return;
    static const QRegularExpression product = Pattern(R"re(^(\?|PRINT)\s*(\d{1,6})\s*\*\s*(\d{1,6})$)re");
    if (const auto match = product.match(line); match.hasMatch()) {
        Emit((PrintedNumber(match.captured(2).toLongLong() * match.captured(3).toLongLong()) + "\r\n")
                 .toLatin1());
        EmitPrompt(false);
        return;
    }
    if (upper == "NEW") {
        programMemory.clear();
        EmitPrompt(false);
        return;
    }
    if (upper == "CPU RESTART") {
        BeginRestart();
        return;
    }
    if (upper == "RUN" && !programMemory.isEmpty()) {
        state_ = State::Running;
        return;
    }
    static const QRegularExpression runFile = Pattern(R"re(^RUN\s*"([^"]*)"$)re");
    if (const auto match = runFile.match(line); match.hasMatch()) {
        RunProgramFile(match.captured(1));
        return;
    }
    if (ExecuteOption(line, upper) || ExecuteFileCommand(line, upper))
        return;
    EmitError("Unknown command");
}

// WEB SCAN: the firmware says that the scan has started (or why it could not start), prints each
// network as it is found, and gives the prompt once none has come for a while (500 ms after the
// start when none came at all). Results the chip held back from an abandoned scan come as the next
// scan starts, before "Performing wifi scan".
void SimulatedBoard::StartScan()
{
    state_ = State::Busy;
    scanResultsDue_.clear();
    if (knobs.scanFails) {
        Emit("Failed to start scan: -4\r\n"); // the Wi-Fi driver's error number when the chip does not answer
        due_[ScanDone] = at_ + knobs.scanFailedPromptMs;
        scanFailing_ = true;
        return;
    }
    ++scansRun_;
    const bool lists = scansRun_ > knobs.emptyScans && !knobs.networks.empty();
    // Bursts of an abandoned scan, from the first channels: the scan this WEB SCAN starts gets no
    // result in time, and gives up.
    if (lists && knobs.abandonedResultsFirst && knobs.emptyScans > 0 && knobs.scanBurst > 0 &&
        !ScanText(burstsListed_, 1).isEmpty()) {
        if (burstsListed_ == 0 || scansSinceBurst_ >= knobs.scanBurstGap) {
            Emit(ScanText(burstsListed_, knobs.scanBurst).toLatin1());
            burstsListed_ += knobs.scanBurst;
            scansSinceBurst_ = 0;
        } else {
            ++scansSinceBurst_;
        }
        Emit("\nPerforming wifi scan\r\n");
        due_[ScanDone] = at_ + ScanGivesUpMs;
        return;
    }
    // Without bursts, all the abandoned scan found comes first, once; then this WEB SCAN's own scan
    // lists its way, as every scan after the bursts does.
    if (lists && knobs.abandonedResultsFirst && knobs.emptyScans > 0 && knobs.scanBurst == 0 &&
        !abandonedResultsGiven_) {
        Emit(ScanText().toLatin1());
        abandonedResultsGiven_ = true;
    }
    Emit("\nPerforming wifi scan\r\n");
    if (!lists) {
        due_[ScanDone] = at_ + ScanGivesUpMs;
        return;
    }
    scanResultsDue_ = ScanText().toLatin1();
    due_[ScanDone] = at_ + knobs.scanDelayMs;
}

bool SimulatedBoard::ExecuteOption(const QString &line, const QString &upper)
{
    static const QRegularExpression wifi = Pattern(R"re(^\s*OPTION\s+WIFI\s+(.*)$)re");
    static const QRegularExpression tcp = Pattern(R"re(^OPTION TCP SERVER PORT\s*(\d+)(\s*,\s*(\d+))?$)re");
    static const QRegularExpression autorun = Pattern(R"re(^OPTION AUTORUN\s+(.+)$)re");

    if (const auto match = wifi.match(line); match.hasMatch()) {
        ExecuteOptionWifi(match.captured(1));
        return true;
    }
    if (const auto match = tcp.match(upper); match.hasMatch()) {
        // The port, and the response time when it is not the default 5000 ms; port 0 is none.
        const int given = match.captured(1).toInt();
        const int port = given != 0 && knobs.webServerPort > 0 ? knobs.webServerPort : given;
        const QString responseMs = match.captured(3);
        options.tcpServerPorts = port == 0 ? QString()
                                 : responseMs.isEmpty() || responseMs.toInt() == 5000
                                     ? QString::number(port)
                                     : QString::number(port) + ", " + QString::number(responseMs.toInt());
        BeginRestart();
        return true;
    }
    // Stored in flash at once, then the prompt: AUTORUN takes effect at the next start.
    if (const auto match = autorun.match(upper); match.hasMatch()) {
        const QString value = match.captured(1).remove(' ');
        static const QRegularExpression valid = Pattern(R"re(^(OFF|ON|[0-3])(,NORESET)?$)re");
        if (!valid.match(value).hasMatch()) {
            EmitError("Invalid syntax");
            return true;
        }
        options.autorun = value.startsWith("OFF") || value.startsWith('0') ? QString() : value;
        EmitPrompt(false);
        return true;
    }
    if (upper == "OPTION TFTP OFF" || upper == "OPTION TELNET CONSOLE OFF") {
        (upper == "OPTION TFTP OFF" ? options.tftpOff : options.telnetConsoleOff) = true;
        BeginRestart();
        return true;
    }
    // The program slots are erased; the board goes on at the prompt.
    if (upper == "FLASH ERASE ALL") {
        for (QByteArray &slot : flashSlots)
            slot.clear();
        EmitPrompt(false);
        return true;
    }
    return false;
}

bool SimulatedBoard::ExecuteFileCommand(const QString &line, const QString &upper)
{
    static const QRegularExpression kill =
        Pattern(R"re(^IF\s+DIR\$\(\s*"([^"]*)"\s*,\s*FILE\s*\)\s*<>\s*""\s*THEN\s+KILL\s+"([^"]*)"$)re");
    static const QRegularExpression fileSize =
        Pattern(R"re(^(\?|PRINT)\s*MM\.INFO\s*\(\s*FILESIZE\s+"([^"]*)"\s*\)$)re");
    static const QRegularExpression xmodem = Pattern(R"re(^XMODEM\s+(RECEIVE|R)(\s+"([^"]*)")?$)re");
    static const QRegularExpression wifiInfo =
        Pattern(R"re(^(\?|PRINT)\s*MM\.INFO\s*\(\s*(IP\s+ADDRESS|TCPIP\s+STATUS|WIFI\s+STATUS)\s*\)$)re");
    static const QRegularExpression overwrite = Pattern(R"re(^FLASH\s+OVERWRITE\s+(\d+)$)re");
    // A one-line text file: OPEN FOR OUTPUT creates or empties it, PRINT # writes the text and CR LF.
    static const QRegularExpression writeLine = Pattern(
        R"re(^OPEN\s+"([^"]*)"\s+FOR\s+OUTPUT\s+AS\s+#1\s*:\s*PRINT\s+#1\s*,\s*"([^"]*)"\s*:\s*CLOSE\s+#1$)re");

    if (const auto match = kill.match(line.trimmed()); match.hasMatch()) {
        if (FindFile(match.captured(1)))
            RemoveFile(match.captured(2));
        EmitPrompt(false);
        return true;
    }
    if (const auto match = writeLine.match(line.trimmed()); match.hasMatch()) {
        RemoveFile(match.captured(1));
        files[match.captured(1)] = match.captured(2).toLatin1() + "\r\n";
        EmitPrompt(false);
        return true;
    }
    if (const auto match = fileSize.match(line.trimmed()); match.hasMatch()) {
        const QString name = match.captured(2);
        // The firmware reads a file name argument into a buffer of FF_MAX_LFN (63) characters.
        if (name.size() > MaxFileNameLength) {
            EmitError(QStringLiteral("Filename > %1 characters").arg(MaxFileNameLength));
            return true;
        }
        const auto reported = knobs.reportedSizes.find(name.toLower());
        const QByteArray *file = FindFile(name);
        // No such file (or a directory) is 0.
        const qint64 size = reported != knobs.reportedSizes.end() ? reported->second
                            : file                                ? file->size()
                                                                  : 0;
        Emit((PrintedNumber(size) + "\r\n").toLatin1());
        EmitPrompt(false);
        return true;
    }
    // One or more of them on a line, joined by ":": each prints its answer in turn, and the first the
    // firmware does not know ends the line with its error.
    const QStringList statements = line.split(':');
    if (std::all_of(statements.begin(), statements.end(), [](const QString &statement) {
            return wifiInfo.match(statement.trimmed()).hasMatch();
        })) {
        for (const QString &statement : statements) {
            const QString question = wifiInfo.match(statement.trimmed()).captured(2).simplified().toUpper();
            const bool address = question == "IP ADDRESS";
            if (knobs.noIpAddressInfo || (!address && knobs.noLinkStatusInfo)) {
                EmitError("Invalid syntax");
                return true;
            }
            const QString answer = address                      ? IpAddressText()
                                   : question == "TCPIP STATUS" ? PrintedNumber(TcpipStatus())
                                                                : PrintedNumber(WifiStatus());
            Emit((answer + "\r\n").toLatin1());
        }
        EmitPrompt(false);
        return true;
    }
    if (const auto match = xmodem.match(line.trimmed()); match.hasMatch()) {
        StartXmodem(match.captured(2).isEmpty() ? QString() : match.captured(3));
        return true;
    }
    if (const auto match = overwrite.match(upper); match.hasMatch()) {
        if (programMemory.isEmpty()) {
            EmitError("Nothing to save");
            return true;
        }
        const int slot = match.captured(1).toInt();
        if (slot < 1 || slot > int(flashSlots.size())) {
            EmitError("Number out of bounds");
            return true;
        }
        flashSlots[size_t(slot - 1)] = programMemory;
        EmitPrompt(false);
        return true;
    }
    return false;
}

// The commands that only print what the board holds, alone or several on one line joined by ":".
std::optional<QByteArray> SimulatedBoard::ReportText(const QString &statement) const
{
    static const QRegularExpression current = Pattern(R"re(^(\?|PRINT)\s*MM\.INFO\$\(\s*CURRENT\s*\)$)re");
    const QString upper = statement.simplified().toUpper();
    if (upper == "FLASH LIST")
        return FlashListText().toLatin1();
    if (upper == "MEMORY")
        return MemoryText().toLatin1();
    if (current.match(statement.trimmed()).hasMatch())
        return (CurrentProgramText() + "\r\n").toLatin1();
    return std::nullopt;
}

bool SimulatedBoard::ExecuteReports(const QString &line)
{
    QByteArray printed;
    for (const QString &statement : line.split(':')) {
        const std::optional<QByteArray> text = ReportText(statement);
        if (!text)
            return false;
        printed += *text;
    }
    Emit(printed);
    EmitPrompt(false);
    return true;
}

// A listing of many files takes the board a while: with filesLineDelayMs each line comes that much
// after the one before it. After each screenful it waits for a key; the prompt ends the listing.
void SimulatedBoard::EmitListing(const QByteArray &bytes)
{
    qsizetype start = 0;
    for (int lines = 0; start < bytes.size(); ++lines) {
        if (knobs.filesPageLines > 0 && lines == knobs.filesPageLines) {
            Emit("PRESS ANY KEY ...");
            listingLeft_ = bytes.mid(start);
            state_ = State::Paging;
            return;
        }
        const qsizetype lineEnd = bytes.indexOf('\n', start);
        const qsizetype end = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        lastOutputDue_ = std::max(at_, lastOutputDue_) + knobs.filesLineDelayMs;
        Emit(bytes.mid(start, end - start));
        start = end;
    }
    EmitPrompt(false);
}

void SimulatedBoard::StartXmodem(const QString &fileName)
{
    if (!knobs.xmodemStartError.isEmpty()) {
        EmitError(knobs.xmodemStartError);
        return;
    }
    xmodemFile_ = fileName;
    xmodemToFile_ = !fileName.isEmpty();
    XmodemReceiver::Faults faults = knobs.xmodem;
    faults.refuseBlock = [this, fileName](int block) { return RefuseBlock(fileName, block); };
    xmodem_ = std::make_unique<XmodemReceiver>(knobs.xmodemMode, faults);
    state_ = State::Xmodem;
    ++stateVersion_;
    EmitTransferBytes(xmodem_->Start(at_));
}

void SimulatedBoard::FinishXmodem()
{
    const bool done = xmodem_->outcome() == XmodemReceiver::Outcome::Done;
    const QString failure = xmodem_->failure();
    const QByteArray data = xmodem_->data();
    xmodem_.reset();
    state_ = State::Prompt;
    ++stateVersion_;
    if (!done) {
        // The firmware creates the file as the transfer starts and writes each accepted block whole as
        // it comes; the error closes it: a cut transfer leaves the whole blocks it got.
        if (xmodemToFile_) {
            RemoveFile(xmodemFile_);
            files[xmodemFile_] = data;
        }
        EmitError(failure);
        ProcessPendingInput();
        return;
    }
    ++transfers_;
    // After the ACK of the EOT: the cursor and colour sequence and the prompt, on the same line.
    if (xmodemToFile_) {
        RemoveFile(xmodemFile_);
        files[xmodemFile_] = data;
        if (knobs.xmodemCloseMs > 0) {
            state_ = State::Closing;
            due_[FileClosed] = at_ + knobs.xmodemCloseMs;
            return;
        }
        EmitPrompt(true);
    } else if (const std::optional<QByteArray> text = XmodemProgramText(data); !text) {
        EmitError("Not enough memory"); // program memory keeps what it held
    } else if (const std::optional<qint64> saved = SaveProgram(*text)) {
        Emit("Saved " + QByteArray::number(*saved) + " bytes\r\n");
        EmitPrompt(true);
    }
    ProcessPendingInput();
}

bool SimulatedBoard::RefuseBlock(const QString &fileName, int block)
{
    for (Knobs::RefusedBlock &refused : knobs.refusedBlocks) {
        if (refused.block == block && refused.times > 0 &&
            refused.file.compare(fileName, Qt::CaseInsensitive) == 0) {
            --refused.times;
            return true;
        }
    }
    return false;
}

bool SimulatedBoard::LoadProgramFromFile(const QString &fileName)
{
    const QByteArray *file = FindFile(fileName);
    if (!file) {
        EmitError("Could not find the file");
        return false;
    }
    const std::optional<QByteArray> text = RunBufferText(fileName, *file);
    if (!text) {
        EmitError("Not enough memory"); // program memory keeps what it held
        return false;
    }
    return SaveProgram(*text).has_value(); // RUN saves without a message
}

void SimulatedBoard::RunProgramFile(const QString &name)
{
    // A name without an extension is a .bas file.
    const QString fileName = name.section('/', -1).contains('.') ? name : name + ".bas";
    if (!LoadProgramFromFile(fileName))
        return;
    state_ = State::Running;
    ++stateVersion_;
    // The timer program prints its start-up line a while after it starts: its address when the board
    // is on the network, otherwise that it serves no web pages.
    if (fileName.compare("timer.bas", Qt::CaseInsensitive) != 0)
        return;
    timerProgram_ = true;
    Emit("Timer starting ...\r\n");
    if (options.wifi)
        Emit(("Connecting to " + options.wifi->ssid + " ...\r\n").toLatin1());
    due_[TimerLine] = at_ + knobs.timerStartupMs;
}
