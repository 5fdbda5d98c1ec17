/*
 * Builds console commands around quoted file names and reads what the board prints back. For the
 * timer, TimerStartUpLine picks the line out of the printed text, TimerAddress takes the address
 * from that line, and TimerRunsOnNetwork rests on that address alone.
 */
#include "firmware/install_readings.h"

#include "firmware/install_commands.h"
#include "foundation/text_rules.h"
#include "link/board_commands.h"
#include "link/console_text.h"

#include <QStringList>

namespace {

const QLatin1String BootLoaderMark(BoardReply::BootLoaderMark);

// The timer's start-up line: its address when the board is on the network, or that it is not.
const QLatin1String RunningAt("running at");
const QLatin1String NotOnNetwork("not on the network");

} // namespace

QString FileReceiveCommand(const QString &name)
{
    return QLatin1String(InstallCommand::XmodemReceive) + QStringLiteral(" ") + QuoteText(name);
}

QString KillIfThereCommand(const QString &name)
{
    return QStringLiteral("If Dir$(") + QuoteText(name) + QStringLiteral(", FILE) <> ") +
           QuoteText(QString()) + QStringLiteral(" Then Kill ") + QuoteText(name);
}

QString WriteLineCommand(const QString &name, const QString &text)
{
    return QStringLiteral("Open ") + QuoteText(name) + QStringLiteral(" For Output As #1 : Print #1, ") +
           QuoteText(text) + QStringLiteral(" : Close #1");
}

bool FlashListShowsBootLoader(const QString &flashList)
{
    return flashList.contains(BootLoaderMark);
}

QString TimerStartUpLine(const QString &printed, bool printedAll)
{
    const QStringList lines = SplitAtLf(RemoveCr(printed));
    const qsizetype whole = printedAll ? lines.size() : lines.size() - 1;
    for (qsizetype i = 0; i < whole; ++i) {
        if (lines.at(i).contains(RunningAt) || lines.at(i).contains(NotOnNetwork))
            return TrimSpaces(lines.at(i));
    }
    return QString();
}

qint64 TimerAddress(const QString &startUpLine)
{
    if (!startUpLine.contains(RunningAt))
        return -1;
    QString candidate;
    // Runs one step past the end: the null character there is neither digit nor dot, so it closes
    // a quad that ends the line.
    for (qsizetype i = 0; i <= startUpLine.size(); ++i) {
        const QChar c = i < startUpLine.size() ? startUpLine.at(i) : QChar();
        if (c.isDigit() || c == QLatin1Char('.')) {
            candidate += c;
            continue;
        }
        const qint64 address = ParseDottedQuad(candidate);
        // The first quad decides: if it is no unicast address the result is -1, and later quads
        // are not tried.
        if (address >= 0)
            return IsUnicastAddress(address) ? address : -1;
        candidate.clear();
    }
    return -1;
}

bool TimerRunsOnNetwork(const QString &startUpLine)
{
    return TimerAddress(startUpLine) >= 0;
}

QStringList PrintedLines(const QString &printed)
{
    QStringList lines;
    for (const QString &piece : SplitAtLf(RemoveCr(printed))) {
        const QString line = TrimSpaces(piece);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}
