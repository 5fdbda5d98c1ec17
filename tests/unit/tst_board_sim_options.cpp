// pico-board-sim's command line: each option's good and bad values, and what a good one sets.
#include "sim/board_sim_options.h"

#include <QtTest>

// parse() runs once for each row of parse_data() and checks only the returned result; the other
// slots check the stored values and the help text. A new option therefore needs rows for its
// limits and a check in valuesReachTheBoard() for where its value lands.
class BoardSimOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void valuesReachTheBoard();
    void networksReplaceTheDefaultOnes();
    void helpShowsTheBoardsDefaults();
};

void BoardSimOptionsTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("result");
    // The result column is a plain int, so the enum values are cast here and parse() casts the
    // parser's answer the same way.
    const int run = int(BoardSimParse::Run), help = int(BoardSimParse::Help),
              version = int(BoardSimParse::Version), bad = int(BoardSimParse::BadUsage);
    // Puts a valid link in front, so that a row is refused only for what it adds:
    // linked({"--bogus"}) gives --link board --bogus.
    const auto linked = [](const QStringList &more) { return QStringList{"--link", "board"} + more; };
    QTest::newRow("nothing: no link") << QStringList{} << bad;
    QTest::newRow("a link alone") << linked({}) << run;
    QTest::newRow("knobs without a link") << QStringList{"--preset", "new"} << bad;
    QTest::newRow("unknown option") << linked({"--bogus"}) << bad;
    QTest::newRow("unknown option with a value") << linked({"--bogus", "1"}) << bad;
    QTest::newRow("value missing at the end") << linked({"--restart-ms"}) << bad;
    // The word after --link is taken as its value before it can be read as an option, so the
    // result is Run and not Help.
    QTest::newRow("a value that looks like an option is a value") << QStringList{"--link", "--help"} << run;
    QTest::newRow("flag given a value") << linked({"--refuse-wifi", "yes"}) << bad;
    QTest::newRow("every flag") << linked({"--refuse-wifi", "--keep-old-wifi", "--scan-fails", "--no-ip-info",
                                           "--no-status-info", "--no-dhcp"})
                                << run;
    // The first argument that settles the result wins. Here --help ends the reading before --bogus
    // is seen; in the next row the bad value x comes first, so --help no longer counts.
    QTest::newRow("help ends the reading") << linked({"--help", "--bogus"}) << help;
    QTest::newRow("help after a bad value is too late") << linked({"--restart-ms", "x", "--help"}) << bad;
    // --version is accepted only as the sole argument. Beside a good link, or in front of --help,
    // it is bad usage.
    QTest::newRow("version alone") << QStringList{"--version"} << version;
    QTest::newRow("version among others") << linked({"--version"}) << bad;
    QTest::newRow("version before help") << QStringList{"--version", "--help"} << bad;

    QTest::newRow("preset by name") << linked({"--preset", "configured"}) << run;
    QTest::newRow("preset unknown") << linked({"--preset", "old"}) << bad;
    QTest::newRow("xmodem crc") << linked({"--xmodem", "crc"}) << run;
    QTest::newRow("xmodem names are lower case") << linked({"--xmodem", "CRC"}) << bad;
    QTest::newRow("echo wrap cr") << linked({"--echo-wrap", "cr"}) << run;
    QTest::newRow("echo wrap unknown") << linked({"--echo-wrap", "lf"}) << bad;

    // A count is written in digits alone and may be 0. A lenient conversion could take 3ms for 3
    // or 1e3 for 1000, so both forms are pinned as bad.
    QTest::newRow("count zero") << linked({"--restart-ms", "0"}) << run;
    QTest::newRow("count negative") << linked({"--banner-ms", "-1"}) << bad;
    QTest::newRow("count not a number") << linked({"--files-line-ms", "3ms"}) << bad;
    QTest::newRow("count in exponent form") << linked({"--run-buffer", "1e3"}) << bad;
    QTest::newRow("join times") << linked({"--join-connects-ms", "5", "--join-refused-ms", "6",
                                           "--connect-timeout-ms", "7"})
                                << run;
    // The limit itself is allowed: 1000 runs and 1001 is refused.
    QTest::newRow("screen width at its limit") << linked({"--screen-width", "1000"}) << run;
    QTest::newRow("screen width past its limit") << linked({"--screen-width", "1001"}) << bad;

    // The value has exactly three parts: file, block and times. The file may be empty, which means
    // program memory; the block must be at least 1, while 0 times is accepted.
    QTest::newRow("refused block") << linked({"--refuse-block", "timer.bas:2:1"}) << run;
    QTest::newRow("refused block of program memory") << linked({"--refuse-block", ":1:0"}) << run;
    QTest::newRow("refused block zero") << linked({"--refuse-block", "a:0:1"}) << bad;
    QTest::newRow("refused block negative times") << linked({"--refuse-block", "a:1:-1"}) << bad;
    QTest::newRow("refused block without times") << linked({"--refuse-block", "a:1"}) << bad;
    QTest::newRow("refused block with a part too many") << linked({"--refuse-block", "a:1:2:3"}) << bad;

    // The colon is required even for an open network, whose password is the empty text after it.
    // The name before it may not be empty.
    QTest::newRow("open network") << linked({"--network", "OpenCafe:"}) << run;
    QTest::newRow("network without a name") << linked({"--network", ":pass"}) << bad;
    QTest::newRow("network without a colon") << linked({"--network", "HomeNet"}) << bad;

    // The size follows the last colon, so this is the file a:b with 10 bytes. Splitting at the
    // first colon would leave b:10, which is no number.
    QTest::newRow("file name with a colon") << linked({"--file", "a:b:10"}) << run;
    QTest::newRow("file without a size") << linked({"--file", "a:"}) << bad;
    QTest::newRow("file without a name") << linked({"--file", ":10"}) << bad;
    // Slots 0 and 4 lie just outside the accepted numbers. The last of these rows fails for the
    // missing line, not for its number.
    QTest::newRow("slot 3") << linked({"--slot", "3:' boot loader"}) << run;
    QTest::newRow("slot 4") << linked({"--slot", "4:x"}) << bad;
    QTest::newRow("slot 0") << linked({"--slot", "0:x"}) << bad;
    QTest::newRow("slot without its line") << linked({"--slot", "1"}) << bad;
}

void BoardSimOptionsTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, result);
    BoardSimArguments args;
    QCOMPARE(int(ParseBoardSimArguments(arguments, args)), result);
}

void BoardSimOptionsTest::valuesReachTheBoard()
{
    BoardSimArguments a;
    // The times and counts all differ, so an option that wrote into a neighbour's field would
    // show: 11, 12, 13 and 14 belong to four options that are easy to mix up.
    QCOMPARE(ParseBoardSimArguments({"--link",
                                     "board",
                                     "--state",
                                     "state.json",
                                     "--preset",
                                     "running",
                                     "--xmodem",
                                     "crc",
                                     "--refuse-block",
                                     "timer.bas:2:3",
                                     "--restart-ms",
                                     "1000",
                                     "--banner-ms",
                                     "1500",
                                     "--files-line-ms",
                                     "7",
                                     "--screen-width",
                                     "0",
                                     "--echo-wrap",
                                     "crlf",
                                     "--join-connects-ms",
                                     "11",
                                     "--join-refused-ms",
                                     "12",
                                     "--connect-timeout-ms",
                                     "13",
                                     "--run-buffer",
                                     "14",
                                     "--no-dhcp",
                                     "--scan-fails",
                                     "--file",
                                     "c:d.bas:300",
                                     "--slot",
                                     "2:Print \"a:b\"",
                                     "--program",
                                     "PRINT 1\\nPRINT 2",
                                     "--program-file",
                                     "timer.bas"},
                                    a),
             BoardSimParse::Run);
    QCOMPARE(a.link, "board");
    QCOMPARE(a.stateFile, "state.json");
    QVERIFY(a.preset == SimulatedBoard::Preset::Running);
    QVERIFY(a.knobs.xmodemMode == XmodemReceiver::Mode::Crc);
    // Checked before element 0 is read below: a failed QCOMPARE leaves the function, so an empty
    // list is never indexed.
    QCOMPARE(a.knobs.refusedBlocks.size(), size_t(1));
    QCOMPARE(a.knobs.refusedBlocks[0].file, "timer.bas");
    QCOMPARE(a.knobs.refusedBlocks[0].block, 2);
    QCOMPARE(a.knobs.refusedBlocks[0].times, 3);
    QCOMPARE(a.knobs.restartMs, 1000);
    QCOMPARE(a.knobs.bannerAfterMs, 1500);
    QCOMPARE(a.knobs.filesLineDelayMs, 7);
    QCOMPARE(a.knobs.screenWidth, 0);
    QVERIFY(a.knobs.echoWrap == SimulatedBoard::Knobs::EchoWrap::CrLf);
    QCOMPARE(a.knobs.joinConnectsMs, 11);
    QCOMPARE(a.knobs.joinRefusedMs, 12);
    QCOMPARE(a.knobs.connectTimeoutMs, 13);
    QCOMPARE(a.knobs.runBufferBytes, 14);
    // --no-dhcp turns a knob off and --scan-fails turns one on. refusesOptionWifi was not asked
    // for and must stay false.
    QVERIFY(!a.knobs.dhcpAnswers);
    QVERIFY(a.knobs.scanFails);
    QVERIFY(!a.knobs.refusesOptionWifi);
    QCOMPARE(a.sizedFiles, (std::vector<std::pair<QString, qint64>>{{"c:d.bas", 300}}));
    // A slot's value is split at its first colon, so the colon inside the quoted text stays part
    // of the line. A file's value is split at its last.
    QCOMPARE(a.slotArgs, (std::vector<std::pair<int, QString>>{{2, "Print \"a:b\""}}));
    // The backslash and the n are still two characters here; the parser does not turn them into a
    // line break. With value_or, an option that was never stored fails the comparison instead of
    // reading an empty optional.
    QCOMPARE(a.typedProgram.value_or("none"), "PRINT 1\\nPRINT 2");
    QCOMPARE(a.programFile, "timer.bas");
}

// The first --network puts the board's own networks aside; the next ones add to it.
void BoardSimOptionsTest::networksReplaceTheDefaultOnes()
{
    BoardSimArguments a;
    QCOMPARE(
        ParseBoardSimArguments({"--link", "board", "--network", "Cellar:door:way", "--network", "Open:"}, a),
        BoardSimParse::Run);
    // The whole map is compared, so a leftover default network would fail the test.
    // Cellar:door:way is split at its first colon, which lets a password contain colons.
    QCOMPARE(a.knobs.joinable, (std::map<QString, QString>{{"Cellar", "door:way"}, {"Open", ""}}));
}

// The defaults the help names are the board's own, so a changed default cannot leave the help behind.
void BoardSimOptionsTest::helpShowsTheBoardsDefaults()
{
    // contains() on the list matches whole lines, so the column spacing of the help text is
    // checked along with its wording.
    const QStringList help = BoardSimHelp().split('\n');
    QVERIFY(help.contains(
        "  --restart-ms N       the USB port is away this long after a restart (default 3000)"));
    QVERIFY(help.contains(
        "  --join-connects-ms N the right password: connected N ms after \"connecting\" (default "
        "1500;"));
    QVERIFY(help.contains("                       140 ms less with a static address)"));
    QVERIFY(help.contains("                       Without it: HomeNet:garden-2024 PicoLab:lab-pass-77"));
    QVERIFY(help.contains("  --connect-timeout-ms N"));
    // The help ends with a line break, so the split leaves an empty last piece and the --help line
    // is the one before it, at size - 2.
    QCOMPARE(help.last(), "");
    QCOMPARE(help.value(help.size() - 2), "  --help               this text");
}

// Runs the slots without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(BoardSimOptionsTest)
#include "tst_board_sim_options.moc"
