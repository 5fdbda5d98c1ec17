// The command line has no buttons or lists: where a message points the user on, the terminal says it
// in its own words and remembers the command to run next for the one "next:" line after the log.
#include "cli/terminal_reporter.h"

#include <QtTest>

// Words gives the terminal's text for a step, PointAt records the step, Next returns it, and
// NextCommand turns it into the command line to run. The tests check these pieces together and
// then NextCommand alone.
class TerminalStepsTest : public QObject {
    Q_OBJECT

private slots:
    void lineForStep_data();
    void lineForStep();
    void noStepNamesAControl();
    void nextCommand();
};

// Needed for NextStep to serve as a column type in addColumn and QFETCH. The macro has to stand at
// global scope and before its first use, hence its place outside the unnamed namespace.
Q_DECLARE_METATYPE(NextStep)

namespace {

// Kept by hand: the compiler does not notice a step that is added to the enum but not here, and
// noStepNamesAControl would then pass without looking at its words.
constexpr NextStep AllSteps[] = {
    NextStep::None,
    NextStep::FillInAndSend,
    NextStep::PickNetwork,
    NextStep::DetectAgain,
    NextStep::PlugInAndDetect,
    NextStep::ChooseAnotherPort,
    NextStep::InstallSwitchedOff,
    NextStep::InstallAvailable,
    NextStep::SetUpWifiFirst,
    NextStep::AnswerYourself,
    NextStep::InstallAgain,
    NextStep::FinishInstall,
    NextStep::SendAgain,
    NextStep::DetectToCheck,
    NextStep::Reinstall,
    NextStep::PasswordNotShown,
};

} // namespace

// Each row is a message as its operation builds it: the text before the step, the step, the text
// after it; then the line the terminal prints and the "next:" command it leaves.
void TerminalStepsTest::lineForStep_data()
{
    // The three parts are joined with nothing in between, so each space and full stop in printed
    // has to come from one of them.
    QTest::addColumn<QString>("before");
    QTest::addColumn<NextStep>("step");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("next");
    // The step adds no words here, as printed equals before, but it still leaves a command. NAME
    // stands in the command for an SSID the user has to supply.
    QTest::newRow("no stored settings")
        << "The Pico on /dev/ttyACM0 has no Wi-Fi settings stored yet." << NextStep::FillInAndSend << ""
        << "The Pico on /dev/ttyACM0 has no Wi-Fi settings stored yet."
        << "pico-wifi-setup-cli send --port P --ssid NAME";
    // The step's whole text is a colon, which ends the message and leads on to the networks.
    QTest::newRow("networks found") << "3 network(s) found (2.4 GHz only, strongest first)"
                                    << NextStep::PickNetwork << ""
                                    << "3 network(s) found (2.4 GHz only, strongest first):"
                                    << "pico-wifi-setup-cli send --port P --ssid NAME";
    QTest::newRow("no free port")
        << "No free COM port found. Plug the Pico in, close other terminal programs, "
        << NextStep::DetectAgain << ""
        << "No free COM port found. Plug the Pico in, close other terminal programs, then run detect again."
        << "pico-wifi-setup-cli detect";
    QTest::newRow("no board answered")
        << "No Pico answered on any listed port. " << NextStep::PlugInAndDetect << ""
        << "No Pico answered on any listed port. Plug it in and run detect again, or name the port with "
           "--port."
        << "pico-wifi-setup-cli detect";
    // No command is left: which board is the right one is for the user to decide.
    QTest::newRow("two boards") << "2 Picos found. Selected SIM1. Check that this is the right one "
                                << NextStep::ChooseAnotherPort << ""
                                << "2 Picos found. Selected SIM1. Check that this is the right one (or name "
                                   "another with --port)."
                                << "";
    // The words end at the colon and the text after them brings its own leading space.
    QTest::newRow("board with files")
        << "SIM2: a Pico that already has files on it. " << NextStep::InstallSwitchedOff
        << " the install pack is only for a new, empty Pico."
        << "SIM2: a Pico that already has files on it. install refuses it: the install pack is only for a "
           "new, "
           "empty Pico."
        << "";
    // The text before ends without a space, so the words themselves have to begin with one.
    QTest::newRow("stored settings read")
        << "Settings already stored on P" << NextStep::PasswordNotShown << ""
        << "Settings already stored on P are printed below. The Pico does "
           "not show the password: send asks for it."
        << "";
    QTest::newRow("settings stored") << "" << NextStep::InstallAvailable << ""
                                     << "The timer can be installed now."
                                     << "pico-wifi-setup-cli install --port P --yes";
    QTest::newRow("install before the Wi-Fi") << "" << NextStep::SetUpWifiFirst << ""
                                              << "Set up the Wi-Fi first."
                                              << "pico-wifi-setup-cli send --port P --ssid NAME";
    // The install command that NextCommand builds carries --yes, which would skip the very
    // question the user is told to answer, so this step leaves none.
    QTest::newRow("unread board and --yes")
        << "The files on this Pico could not be read, so it may not be new. " << NextStep::AnswerYourself
        << ""
        << "The files on this Pico could not be read, so it may not be new. Run install without --yes to "
           "answer "
           "its question yourself."
        << "";
    QTest::newRow("install stopped at once") << "" << NextStep::InstallAgain << ""
                                             << "Nothing is lost: run install again to start over."
                                             << "pico-wifi-setup-cli install --port P --yes";
    QTest::newRow("install stopped part-way")
        << "" << NextStep::FinishInstall
        << " the install starts over and replaces what this one put on the Pico."
        << "Run install again to finish: the install starts over and replaces what this one put on the Pico."
        << "pico-wifi-setup-cli install --port P --yes";
    // The message already says what to check, so the step adds no words and only sets the command.
    QTest::newRow("stored, not joined")
        << "The Pico stored the settings but has not joined \"HomeNet\" within 20 s. Check the password and "
           "that the network is 2.4 GHz (the Pico W has no 5 GHz radio)."
        << NextStep::SendAgain << ""
        << "The Pico stored the settings but has not joined \"HomeNet\" within 20 s. Check the password and "
           "that the network is 2.4 GHz (the Pico W has no 5 GHz radio)."
        << "pico-wifi-setup-cli send --port P --ssid NAME";
    QTest::newRow("stopped after the command reached the board")
        << "Stopped after OPTION WIFI reached the Pico: it may already hold the new Wi-Fi settings. "
        << NextStep::DetectToCheck << ""
        << "Stopped after OPTION WIFI reached the Pico: it may already hold the new Wi-Fi settings. Run "
           "detect "
           "to see what it holds."
        << "pico-wifi-setup-cli detect";
}

void TerminalStepsTest::lineForStep()
{
    QFETCH(QString, before);
    QFETCH(NextStep, step);
    QFETCH(QString, after);
    QFETCH(QString, printed);
    QFETCH(QString, next);
    // A new reporter for each row, so a step remembered from an earlier row cannot supply the
    // expected command.
    TerminalReporter reporter;
    // Words is asked before PointAt, which shows that the text depends only on the step passed in
    // and not on the one remembered.
    QCOMPARE(before + reporter.Words(step) + after, printed);
    reporter.PointAt(step);
    // The last argument is false, which means no demo, so no --demo may appear in the command.
    QCOMPARE(NextCommand(reporter.Next(), "P", false), next);
}

// Whatever the step, the terminal's words name no button, box or list of the window.
void TerminalStepsTest::noStepNamesAControl()
{
    const TerminalReporter reporter;
    for (const NextStep step : AllSteps) {
        // The search is case-sensitive: "run detect again" passes because only the button's
        // "Detect" is barred. It also matches inside words, so "listed" would fail through "list";
        // the "listed port" in the table above belongs to the message and not to the step's words.
        const QString words = reporter.Words(step);
        for (const char *control :
             {"press", "SEND TO PICO", "INSTALL TIMER", "Detect", "COM port", "list", "box", "greyed"})
            QVERIFY2(!words.contains(QLatin1String(control)), qPrintable(words));
    }
}

void TerminalStepsTest::nextCommand()
{
    // --demo has to come before install, and this step keeps the port it was given, unlike the
    // next case.
    QCOMPARE(NextCommand(NextStep::InstallAgain, "SIM4", true),
             QString("pico-wifi-setup-cli --demo install --port SIM4 --yes"));
    // A send in the demo leaves the next command fresh boards: its install goes to the one whose Wi-Fi
    // is set up already, never back to the board just sent to.
    QCOMPARE(NextCommand(NextStep::InstallAvailable, "SIM1", true),
             QString("pico-wifi-setup-cli --demo install --port SIM4 --yes"));
    // The same step as above without the demo: the port is now a real one and must not be
    // exchanged for another.
    QCOMPARE(NextCommand(NextStep::InstallAvailable, "COM3", false),
             QString("pico-wifi-setup-cli install --port COM3 --yes"));
    // An empty port gives the placeholder NAME after --port, so the option is not left without a
    // value.
    QCOMPARE(NextCommand(NextStep::PickNetwork, "", false),
             QString("pico-wifi-setup-cli send --port NAME --ssid NAME"));
    // With no step to point at there is no command, even though a port is known.
    QCOMPARE(NextCommand(NextStep::None, "COM3", false), QString());
}

QTEST_GUILESS_MAIN(TerminalStepsTest)
#include "tst_terminal_steps.moc"
