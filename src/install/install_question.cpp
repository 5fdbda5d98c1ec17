#include "install/install_question.h"

#include "foundation/board_kind.h"
#include "foundation/form_facts.h"
#include "foundation/text_rules.h"

namespace {

bool Refuse(Install &in, const QString &text, Refusal::Kind kind = Refusal::Kind::Install)
{
    in.reporter().Refuse({kind, text});
    return false;
}

bool RefuseForStep(Install &in, const QString &before, NextStep step)
{
    Refuse(in, before + in.reporter().Words(step));
    in.reporter().PointAt(step);
    return false;
}

// "This Pico already has files on it", or what else it holds of the user's.
QString HeldText(const BoardHoldings &holdings)
{
    const bool usersProgram = holdings.programInMemory && !holdings.programIsPacks;
    if (!usersProgram && UsersSlots(holdings).isEmpty())
        return QStringLiteral("This Pico already has files on it");
    return QStringLiteral("This Pico already holds ") + UsersHoldingsText(holdings);
}

// "a, b, c and 26 more"
QString NamesText(const QStringList &names)
{
    constexpr qsizetype Shown = 3;
    if (names.size() <= Shown + 1)
        return names.size() == 1 ? names.first()
                                 : names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
                                       QStringLiteral(" and ") + names.last();
    return names.mid(0, Shown).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           QString::number(names.size() - Shown) + QStringLiteral(" more");
}

// What identification saw that the install erases (the program by NEW, the slots by FLASH ERASE ALL)
// or replaces (the pack's files); empty when it saw nothing.
QString ErasedText(const BoardHoldings &holdings)
{
    QStringList erased;
    if (holdings.programInMemory)
        erased.append(holdings.programFile.isEmpty() ? QStringLiteral("the program in its memory")
                                                     : QStringLiteral("the program in its memory (") +
                                                           holdings.programFile + QStringLiteral(")"));
    if (!holdings.slotsInUse.isEmpty()) {
        QString slotText = (holdings.slotsInUse.size() == 1 ? QStringLiteral("flash slot ")
                                                            : QStringLiteral("flash slots ")) +
                           NumbersText(holdings.slotsInUse);
        if (holdings.bootLoaderInSlot1)
            slotText += holdings.slotsInUse.size() == 1 ? QStringLiteral(" (the boot loader)")
                                                        : QStringLiteral(" (slot 1: the boot loader)");
        erased.append(slotText);
    }
    QString text;
    if (!erased.isEmpty())
        text = QStringLiteral("It erases ") + erased.join(QStringLiteral(" and "));
    if (!holdings.packFiles.isEmpty())
        text += (text.isEmpty() ? QStringLiteral("It replaces ") : QStringLiteral(", and replaces ")) +
                QStringLiteral("the timer's files on it (") + NamesText(holdings.packFiles) +
                QStringLiteral(")");
    return text.isEmpty() ? text : QStringLiteral("\n\n") + text + QStringLiteral(".");
}

} // namespace

bool PreconditionsHold(Install &in)
{
    const InstallRequest &request = in.request;
    if (in.port.isEmpty())
        return Refuse(in, QLatin1String(ChoosePortFirst));
    if (!InstallAllowed(request.boardKind, request.wifiConfigured)) {
        if (!request.wifiConfigured)
            return RefuseForStep(in, QString(), NextStep::SetUpWifiFirst);
        return Refuse(in,
                      HeldText(request.holdings) +
                          QStringLiteral(", so the install pack cannot be used on it. The install is only "
                                         "for a new, empty Pico."));
    }
    // The install erases the program, the flash slots and the files of the timer's names: it goes
    // only where identification has looked at what is there.
    if (request.boardKind == BoardKind::None)
        return RefuseForStep(in,
                             QStringLiteral("The Pico on ") + in.port +
                                 QStringLiteral(" has not been identified, so what it holds is not known "
                                                "and nothing is installed on it. "),
                             NextStep::DetectToCheck);
    // On a board whose answers could not be read that may be someone's work, which only a person
    // may decide.
    if (request.boardKind == BoardKind::Unrecognised && request.answeredAhead)
        return RefuseForStep(in,
                             QStringLiteral("What this Pico holds could not be read, so it may not be new. "),
                             NextStep::AnswerYourself);
    // Files under the timer's names that no install of this tool left may be the user's work.
    if (request.boardKind == BoardKind::PackNamedFiles && request.answeredAhead)
        return RefuseForStep(in,
                             QStringLiteral("This Pico holds files under the timer's names that no install "
                                            "of this tool left there (") +
                                 ListText(request.holdings.packFiles) +
                                 QStringLiteral("), so they may be your own. "),
                             NextStep::AnswerYourself);
    if (!ReadInstallPack(request.pack.data ? request.pack : CarriedPack(), in.pack))
        return Refuse(in,
                      QStringLiteral("The install pack inside this program is damaged. "
                                     "Please get a new copy of the program."),
                      Refusal::Kind::DamagedPack);
    return true;
}

bool Confirmed(Install &in)
{
    const BoardKind kind = in.request.boardKind;
    QString text;
    // Only the pack's own files are on it, so going over them loses nothing of the user's.
    if (kind == BoardKind::UnfinishedInstall)
        text =
            QStringLiteral("This Pico holds files from an earlier install that did not finish. This install "
                           "starts over and replaces them.\n\n");
    if (kind == BoardKind::Installed)
        text = QStringLiteral("The timer is already installed on this Pico. This install puts it on again "
                              "from the start.\n\n");
    // The files under the pack's names are named here, as the user's, not among the timer's files.
    BoardHoldings holdings = in.request.holdings;
    if (kind == BoardKind::PackNamedFiles) {
        text = QStringLiteral("This install replaces your files ") + NamesText(holdings.packFiles) +
               QStringLiteral(" on this Pico: they have the timer's names, but no install of this tool "
                              "left them there.\n\n");
        holdings.packFiles.clear();
    }
    // A board whose answers were not understood is installed only when the user takes the risk.
    const QString erased = kind == BoardKind::Unrecognised
                               ? QStringLiteral("\n\nThis Pico may not be new: what it holds could not be "
                                                "read. The install erases its program and its flash slots "
                                                "and replaces any files with the timer's names.")
                               : ErasedText(holdings);
    text += QStringLiteral("This puts the timer program and its web pages on the Pico at ") + in.port +
            QStringLiteral(", replacing any older timer program on it. It takes a few minutes: "
                           "do not unplug the Pico.") +
            erased;
    // The install goes on all the same: the settings may be put right after it.
    if (in.request.offNetwork)
        text += QStringLiteral("\n\nThe timer will not be reachable until the Pico is on the Wi-Fi network: "
                               "check the settings and press SEND TO PICO first.");
    text += QStringLiteral("\n\nSaved settings and users are kept. Continue?");
    return in.reporter().Ask(text);
}
