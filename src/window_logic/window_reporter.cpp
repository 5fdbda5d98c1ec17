/*
 * Passes what the operations report on to the window: log lines to its log pane, refusals and
 * questions to message boxes. It also supplies the wording for each next step in terms of this
 * window's own buttons and boxes. That wording is in a free function, so it can be had without a
 * reporter object.
 */
#include "window_logic/window_reporter.h"

void WindowReporter::Log(const QString &line)
{
    // Appended before scrolling, so that the end scrolled to includes the new line.
    window_.AppendLogLine(line);
    window_.ScrollLogToEnd();
}

// Every box the window shows carries the tool's name, whatever it says or asks.
void WindowReporter::Refuse(const Refusal &refusal)
{
    // Only a damaged program is an error; anything else the user can put right.
    const MessageIcon icon =
        refusal.kind == Refusal::Kind::DamagedPack ? MessageIcon::Error : MessageIcon::Warning;
    // OK is the only button, so the answer is ignored.
    window_.ShowMessage(QString::fromLatin1(ToolTitle), refusal.text, icon, MessageButtons::Ok);
}

bool WindowReporter::Ask(const QString &question)
{
    // Only an explicit Yes counts as consent; any other answer gives false.
    return window_.ShowMessage(QString::fromLatin1(ToolTitle), question, MessageIcon::Information,
                               MessageButtons::YesNo) == MessageAnswer::Yes;
}

QString WindowReporter::Words(NextStep step) const
{
    return WindowStepWords(step);
}

QString WindowStepWords(NextStep step)
{
    // The texts are pieces of longer messages, so their leading spaces, full stops and closing
    // colons matter: changing one changes how the joined sentence reads. There is no default case,
    // which lets a compiler with switch warnings on point out a step added without words.
    switch (step) {
    case NextStep::None:
    case NextStep::SendAgain: // the sentence says what to check; the button is in view
        break;
    case NextStep::FillInAndSend:
        return QStringLiteral(
            " Fill in the Wi-Fi boxes and press SEND TO PICO; INSTALL TIMER stays greyed out "
            "until the Wi-Fi is set up.");
    case NextStep::PickNetwork:
        // Begins with the full stop that ends the text before it, and closes with a colon to lead
        // into what follows.
        return QStringLiteral(". Open the SSID list and pick one:");
    case NextStep::DetectAgain:
        return QStringLiteral("then press Detect.");
    case NextStep::PlugInAndDetect:
        return QStringLiteral("Plug it in and press Detect (or type its port name into the COM port box and "
                              "press Enter), or type the settings.");
    case NextStep::ChooseAnotherPort:
        return QStringLiteral("(or choose another COM port in the list).");
    case NextStep::InstallSwitchedOff:
        return QStringLiteral("INSTALL TIMER is switched off for it:");
    case NextStep::InstallAvailable:
        return QStringLiteral("INSTALL TIMER is now available.");
    case NextStep::SetUpWifiFirst:
        return QStringLiteral(
            "Set up the Wi-Fi first: fill in the SSID and password and press SEND TO PICO.");
    case NextStep::AnswerYourself:
        return QStringLiteral("The install goes on only when you answer its question yourself.");
    case NextStep::InstallAgain:
        return QStringLiteral("Nothing is lost: press INSTALL TIMER again to start over.");
    case NextStep::FinishInstall:
        return QStringLiteral("Press INSTALL TIMER again to finish:");
    case NextStep::DetectToCheck:
        return QStringLiteral("Press Detect to see what it holds.");
    case NextStep::Reinstall:
        return QStringLiteral("INSTALL TIMER installs it again, after a question.");
    case NextStep::PasswordNotShown:
        // The leading space and missing subject show that the text before it must name what was
        // filled in.
        return QStringLiteral(" have been filled in. The Pico does not show the password: type it again.");
    }
    // Reached by the steps that break out above, which add no words.
    return QString();
}
