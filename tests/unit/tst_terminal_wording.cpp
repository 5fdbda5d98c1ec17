// The command line prints the window's log lines, but a terminal has no buttons or lists: every line
// that points at a control must come out in the command line's terms, with the command to run next.
#include "cli/terminal_wording.h"

#include <QtTest>

// Checks the two steps that turn a window log line into terminal output: InTerminalTerms rewords
// the line and picks a NextStep, and NextCommand turns such a step into a command to run. The
// table in reworded_data feeds reworded one row at a time, so a failing row is reported by its
// name and the remaining rows still run. nextCommand tests the second step separately with fixed
// arguments, so the two tests share no state and can run in either order.
class TerminalWordingTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the table by its name, the test's name plus _data, so the two must be renamed
    // together.
    void reworded_data();
    void reworded();
    void nextCommand();
};

// Lets NextStep travel through QVariant, which the typed test column and QFETCH rely on.
Q_DECLARE_METATYPE(NextStep)

void TerminalWordingTest::reworded_data()
{
    // Column names are looked up as strings at run time: each must match a QFETCH variable in name
    // and type, and every row must supply its values in this order.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<NextStep>("next");
    // The line names two controls, but the expected step is Send, because installing has to wait
    // for the Wi-Fi. Both instructions vanish from the text, leaving only the fact.
    QTest::newRow("no stored settings: 'press SEND TO PICO' would name a button")
        << "/dev/ttyACM0 has no Wi-Fi settings stored yet. Fill in the Wi-Fi boxes and press SEND TO PICO; "
           "INSTALL TIMER stays greyed out until the Wi-Fi is set up."
        << "/dev/ttyACM0 has no Wi-Fi settings stored yet." << NextStep::Send;
    // The colon outlives the removed sentence and replaces the full stop after the bracket, so the
    // line can still introduce what follows it.
    QTest::newRow("scan result: 'Open the SSID list' names a list")
        << "3 network(s) found (2.4 GHz only, strongest first). Open the SSID list and pick one:"
        << "3 network(s) found (2.4 GHz only, strongest first):" << NextStep::Send;
    QTest::newRow("no port: 'press Detect' names a button")
        << "No free COM port found. Plug the Pico in, close other terminal programs, then press Detect."
        << "No free COM port found. Plug the Pico in, close other terminal programs, then run detect again."
        << NextStep::Detect;
    QTest::newRow("no board answered: 'press Detect, or type the settings'")
        << "No Pico answered on any listed port. Plug it in and press Detect, or type the settings."
        << "No Pico answered on any listed port. Plug it in and run detect again, or name the port with "
           "--port."
        << NextStep::Detect;
    QTest::newRow("two boards: 'choose another COM port in the list'")
        << "2 Picos found. Selected SIM1. Check that this is the right one (or choose another COM port in "
           "the "
           "list)."
        << "2 Picos found. Selected SIM1. Check that this is the right one (or name another with --port)."
        << NextStep::None;
    // A reworded line need not lead to a command: the text changes here, yet the step is None
    // because install would refuse this board.
    QTest::newRow("board with files: 'INSTALL TIMER is switched off' names a button")
        << "SIM2: a Pico that already has files on it. INSTALL TIMER is switched off for it: the install "
           "pack "
           "is only for a new, empty Pico."
        << "SIM2: a Pico that already has files on it. install refuses it: the install pack is only for a "
           "new, empty Pico."
        << NextStep::None;
    QTest::newRow("after a send: 'INSTALL TIMER is now available'")
        << "INSTALL TIMER is now available."
        << "The timer can be installed now." << NextStep::Install;
    QTest::newRow("install refused: 'press SEND TO PICO'")
        << "Set up the Wi-Fi first: fill in the SSID and password and press SEND TO PICO."
        << "Set up the Wi-Fi first." << NextStep::Send;
    // No button is named here, but the line is still reworded, since a terminal user has to drop
    // --yes to be asked the question.
    QTest::newRow("unread board refused to --yes: 'answer its question yourself' needs the way to")
        << "The files on this Pico could not be read, so it may not be new. The install goes on only when "
           "you answer its question yourself."
        << "The files on this Pico could not be read, so it may not be new. Run install without --yes to "
           "answer its question yourself."
        << NextStep::None;
    QTest::newRow("install failed: 'press INSTALL TIMER again'")
        << "Nothing is lost: press INSTALL TIMER again to start over."
        << "Nothing is lost: run install again to start over." << NextStep::Install;
    // Unlike the row above, the phrase opens the sentence, so the capital must carry over: "Press"
    // becomes "Run", where "press" became "run".
    QTest::newRow("install stopped part-way: 'press INSTALL TIMER again to finish'")
        << "Press INSTALL TIMER again to finish: the install starts over and replaces what this one put on "
           "the Pico."
        << "Run install again to finish: the install starts over and replaces what this one put on the Pico."
        << NextStep::Install;
    QTest::newRow("a line without a control passes unchanged")
        << "Looking for a Pico on /dev/ttyACM0 ..."
        << "Looking for a Pico on /dev/ttyACM0 ..." << NextStep::None;
}

void TerminalWordingTest::reworded()
{
    QFETCH(QString, window);
    QFETCH(QString, terminal);
    QFETCH(NextStep, next);
    // One call gives both results, so a row checks that text and step agree for the same input.
    const TerminalLine line = InTerminalTerms(window);
    QCOMPARE(line.text, terminal);
    // Compared as int so that a mismatch prints both numbers.
    QCOMPARE(int(line.next), int(next));
}

void TerminalWordingTest::nextCommand()
{
    // NAME is literal text for the user to replace, as NextCommand is given a port but no SSID.
    QCOMPARE(NextCommand(NextStep::Send, "/dev/ttyACM0", false),
             QString("pico-wifi-setup-cli send --port /dev/ttyACM0 --ssid NAME"));
    // With the last argument true, --demo is expected ahead of the subcommand, while --port and
    // --yes follow it.
    QCOMPARE(NextCommand(NextStep::Install, "SIM4", true),
             QString("pico-wifi-setup-cli --demo install --port SIM4 --yes"));
    // An empty port must not leave a dangling --port in the command.
    QCOMPARE(NextCommand(NextStep::Detect, "", false), QString("pico-wifi-setup-cli detect"));
    // Without a next step the result is empty even though a port is given.
    QCOMPARE(NextCommand(NextStep::None, "COM3", false), QString());
}

// Runs without a GUI application object, so the test needs no display.
QTEST_GUILESS_MAIN(TerminalWordingTest)
#include "tst_terminal_wording.moc"
