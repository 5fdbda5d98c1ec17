// The simulated board against the board's own firmware: one script of the console lines the tool
// types, replayed on a new board of each (pico-board-sim on its pty, the emulated firmware on its
// own), and the two transcripts compared line by line, byte for byte. The simulated board re-types
// the firmware's texts; this is where a text it got wrong shows.
#include "emulated_board.h"
#include "pty_console.h"
#include "support/board_sim_process.h"

#include <QtTest>

namespace {

// One step of the script: a command line typed at the prompt, a Ctrl-C, or a file sent by XMODEM.
struct Step {
    QByteArray typed;
    QByteArray file = {}; // not empty: `typed` is an XMODEM RECEIVE and sx sends this file
};

constexpr char CtrlC = 0x03; // the tool's break-in: stops a running program; at the prompt, a fresh one

// A small program as the install sends one: its first line is the one FLASH LIST shows.
const QByteArray Program = "' sprinkler timer\r\nPRINT \"tick\"\r\n";

// What the tool types, from identification to an install's steps, in an order that keeps both boards
// from restarting (a restart's banner and the pty's coming back are another test's). WEB SCAN is not
// here: on a board that has not joined, the firmware lists what its radio happened to hand over
// within 500 ms (nothing on some tries), so no two runs agree.
const QList<Step> Script = {
    {""},            // a bare Enter: the prompt check and the fresh line before a command
    {"\x03"},        // Ctrl-C at the prompt, as the break-in types it
    {"OPTION LIST"}, // identification, and the stored Wi-Fi settings
    {"FILES"},
    {"? MM.INFO$(CURRENT) : FLASH LIST : MEMORY"}, // what an install would erase
    {"PRINT MM.INFO(IP ADDRESS)"},
    {"PRINT MM.INFO(TCPIP STATUS)"},
    {"PRINT MM.INFO(TCPIP STATUS): PRINT MM.INFO(IP ADDRESS)"}, // identification, with settings stored
    {"PRINT 7*6"},                                              // the prompt probe
    {"? MM.Info(FILESIZE \"bootcount\")"},
    {"? MM.Info(FILESIZE \"timer.bas\")"}, // the install's size check of a file not there
    {"OPTION AUTORUN OFF"},
    {"FLASH ERASE ALL"},
    {"NEW"},
    {"XMODEM RECEIVE \"timer.bas\"", Program}, // the transfer's own bytes are not compared
    {"? MM.Info(FILESIZE \"timer.bas\")"},     // the receiver keeps the block padding
    // Past 4096 bytes: the drive's free space counts whole blocks, each holding less than 4096.
    {"XMODEM RECEIVE \"pack.bin\"", QByteArray(4200, 'p')},
    {"FILES"},
    {"XMODEM RECEIVE", Program}, // into program memory
    {"FLASH OVERWRITE 1"},
    {"? MM.INFO$(CURRENT) : FLASH LIST : MEMORY"},
    {"FROBNICATE"}, // a command the firmware does not know: its error line and the prompt after it
    // A line longer than a screen row, as an OPTION WIFI line with a long name and password can be:
    // the echo's wrap.
    {"? MM.Info(FILESIZE \"" + QByteArray(70, 'w') + ".bas\")"},
};

// A command and its answer may take a while at the emulator's speed on a busy machine; this only
// bounds a board that stopped answering.
constexpr int AnswerLimitMs = 300000;

// The console's bytes as lines a failure message can show: split after each line feed, every
// control byte written out (\r, \e, \b, \xNN), so a stray CR or escape sequence is a difference.
QStringList TranscriptLines(const QByteArray &bytes)
{
    QStringList lines;
    QString line;
    for (const char byte : bytes) {
        const uchar c = uchar(byte);
        if (c == '\n') {
            lines << line + QLatin1String("\\n");
            line.clear();
        } else if (c == '\r') {
            line += QLatin1String("\\r");
        } else if (c == 0x1b) {
            line += QLatin1String("\\e");
        } else if (c == '\b') {
            line += QLatin1String("\\b");
        } else if (c < 0x20 || c >= 0x7f) {
            line += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        } else {
            line += QLatin1Char(char(c));
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

struct Transcript {
    QList<QByteArray> answers; // per script line: from its echo up to and with the next prompt
    QString failure;           // empty when every line was answered
};

QString Shown(const Step &step)
{
    return step.typed == QByteArray(1, CtrlC) ? QStringLiteral("Ctrl-C") : QString::fromLatin1(step.typed);
}

// The step's answer up to and with the next prompt; for a transfer only whether it went through.
QByteArray Run(PtyConsole &console, const Step &step, const QString &files)
{
    if (!step.file.isEmpty()) {
        QFile file(files + "/sent.bas");
        if (!file.open(QIODevice::WriteOnly) || file.write(step.file) != step.file.size())
            return QByteArray();
        file.close();
        return console.SendFile(step.typed, file.fileName()) ? QByteArray("(sent)") : QByteArray();
    }
    if (step.typed == QByteArray(1, CtrlC)) {
        console.Write(step.typed);
        return console.ReadUntil(AnswerLimitMs, EndsAtPrompt);
    }
    return console.Exchange(step.typed, AnswerLimitMs);
}

Transcript Replay(const QString &link)
{
    Transcript transcript;
    QTemporaryDir files;
    QByteArray heard;
    PtyConsole console(link, heard);
    if (!console.IsOpen() || !console.ReachPrompt()) {
        transcript.failure = QStringLiteral("no prompt on %1: %2").arg(link, TranscriptLines(heard).join(""));
        return transcript;
    }
    for (const Step &step : Script) {
        heard.clear();
        const QByteArray answer = Run(console, step, files.path());
        if (!EndsAtPrompt(answer) && answer != "(sent)") {
            transcript.failure = QStringLiteral("\"%1\" brought no prompt on %2; it printed: %3")
                                     .arg(Shown(step), link, TranscriptLines(heard).join(""));
            return transcript;
        }
        transcript.answers << answer;
    }
    return transcript;
}

// The first line where the two transcripts differ, or empty when they agree. Nothing is normalised
// before the comparison, as nothing here may legitimately differ: both boards are MMBasic
// 6.03.00RC25 for the Pico W (the simulated board's banner is that version's), both new, with the same
// board id, the same drive and memory sizes, the same clock at 00:00 01-01-2024 for the files written,
// and neither has joined a network. A rule that makes a line equal belongs here only with the reason
// the firmware's text cannot be the simulated board's.
QString FirstDifference(const Transcript &sim, const Transcript &firmware)
{
    for (qsizetype i = 0; i < Script.size(); ++i) {
        const QStringList simLines = TranscriptLines(sim.answers.value(i));
        const QStringList firmwareLines = TranscriptLines(firmware.answers.value(i));
        for (qsizetype n = 0; n < qMax(simLines.size(), firmwareLines.size()); ++n) {
            const QString simLine = simLines.value(n, QStringLiteral("(nothing)"));
            const QString firmwareLine = firmwareLines.value(n, QStringLiteral("(nothing)"));
            if (simLine != firmwareLine)
                return QStringLiteral(
                           "\"%1\", line %2 of its transcript:\n  simulated board: %3\n  firmware:        "
                           "%4\n  the simulated board's whole answer: %5\n  the firmware's: %6")
                    .arg(Shown(Script.at(i)))
                    .arg(n + 1)
                    .arg(simLine, firmwareLine, simLines.join(""), firmwareLines.join(""));
        }
    }
    return QString();
}

} // namespace

class FirmwareSimTranscriptTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_EMULATED_BOARD(); }
    void newBoardsAnswerAlike();
};

void FirmwareSimTranscriptTest::newBoardsAnswerAlike()
{
    Transcript firmware;
    {
        // The Pico W build with its Wi-Fi chip simulated, as the simulated board has one: a board
        // without the chip gives a meaningless IP address.
        EmulatedBoard board(BoardBuild::Radio);
        QVERIFY(board.Started());
        firmware = Replay(board.Link());
    }
    QVERIFY2(firmware.failure.isEmpty(), qPrintable("firmware: " + firmware.failure));

    BoardSimProcess sim({"--preset", "new"});
    QVERIFY(sim.Started());
    const Transcript simulated = Replay(sim.Link());
    QVERIFY2(simulated.failure.isEmpty(), qPrintable("simulated board: " + simulated.failure));

    const QString difference = FirstDifference(simulated, firmware);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_GUILESS_MAIN(FirmwareSimTranscriptTest)
#include "tst_firmware_sim_transcript.moc"
