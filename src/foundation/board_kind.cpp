/*
 * Rules on whether a board's kind lets an install start, and words its kind and holdings for
 * people. UsersHoldingsText gathers its phrase from the program, the slots UsersSlots leaves and
 * the other files, with ListText joining the parts. The functions keep no state and work only from
 * their arguments.
 */
#include "foundation/board_kind.h"

bool InstallAllowed(BoardKind kind, bool wifiConfigured)
{
    // Only HasFiles is ruled out by kind, so a kind added to the enum is allowed until it is named
    // here.
    return wifiConfigured && kind != BoardKind::HasFiles;
}

QString BoardKindName(BoardKind kind)
{
    switch (kind) {
    // Leaves the switch for the return at the end, as a value outside the enum does.
    case BoardKind::None:
        break;
    case BoardKind::New:
        return QStringLiteral("new");
    case BoardKind::HasFiles:
        return QStringLiteral("has files of its own");
    case BoardKind::Unrecognised:
        return QStringLiteral("its files could not be read");
    case BoardKind::UnfinishedInstall:
        return QStringLiteral("an install that did not finish");
    case BoardKind::Installed:
        return QStringLiteral("timer installed");
    case BoardKind::PackNamedFiles:
        return QStringLiteral("files under the install pack's names");
    }
    return QStringLiteral("no Pico");
}

QList<int> UsersSlots(const BoardHoldings &holdings)
{
    QList<int> slotList;
    for (const int slot : holdings.slotsInUse) {
        // With the boot loader in slot 1, slots 1 and 3 give just 3; without it both stay.
        if (!(slot == 1 && holdings.bootLoaderInSlot1))
            slotList.append(slot);
    }
    return slotList;
}

QString ListText(const QStringList &parts)
{
    QString text;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Of three parts, the second gets a comma before it and the third " and ".
        if (i > 0)
            text += i + 1 == parts.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += parts.at(i);
    }
    return text;
}

QString NumbersText(const QList<int> &numbers)
{
    QStringList parts;
    for (const int number : numbers)
        parts.append(QString::number(number));
    return ListText(parts);
}

QString UsersHoldingsText(const BoardHoldings &holdings)
{
    QStringList parts;
    // A program loaded from the pack's own file is not counted as the user's.
    if (holdings.programInMemory && !holdings.programIsPacks)
        parts.append(holdings.programFile.isEmpty() ? QStringLiteral("a program in its memory")
                                                    : QStringLiteral("a program in its memory (from ") +
                                                          holdings.programFile + QStringLiteral(")"));
    const QList<int> slotList = UsersSlots(holdings);
    if (!slotList.isEmpty())
        parts.append((slotList.size() == 1 ? QStringLiteral("a program in flash slot ")
                                           : QStringLiteral("programs in flash slots ")) +
                     NumbersText(slotList));
    if (!holdings.otherFiles.isEmpty())
        parts.append(QStringLiteral("files of its own"));
    return ListText(parts);
}
