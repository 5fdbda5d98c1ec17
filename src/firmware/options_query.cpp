#include "firmware/options_query.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"

#include <QRegularExpression>

namespace {

// Only MMBasic's console names itself so in OPTION LIST's first line.
const QLatin1String MmBasic("MMBasic");

// OPTION LIST prints the autorun as "OPTION AUTORUN  1" or "OPTION AUTORUN  ON", with ",NORESET"
// after it when set (two spaces: its "OPTION <name> " helper, given "AUTORUN "). A line that starts
// like it in any other form is not the autorun set, and leaves it not known to be set.
struct Autorun {
    bool set = false;
    bool slot1 = false;
};

Autorun ReadAutorun(const QString &listing)
{
    static const QRegularExpression known(QStringLiteral("^OPTION AUTORUN  (\\d|ON)(,NORESET)?$"));
    Autorun autorun;
    for (const QString &piece : SplitAtLf(RemoveCr(listing))) {
        const QString line = TrimSpaces(piece);
        if (!line.simplified().startsWith(QLatin1String("OPTION AUTORUN"), Qt::CaseInsensitive))
            continue;
        if (!known.match(line).hasMatch())
            return Autorun();
        autorun.set = true;
        autorun.slot1 = line == QLatin1String("OPTION AUTORUN  1,NORESET");
    }
    return autorun;
}

// OPTION LIST prints the port alone, or with the response time when it is not the default 5000 ms.
int ReadTcpServerPort(const QString &listing)
{
    static const QRegularExpression line(QStringLiteral("^OPTION TCP SERVER PORT (\\d{1,5})(, \\d+)?$"));
    for (const QString &piece : SplitAtLf(RemoveCr(listing))) {
        const QRegularExpressionMatch match = line.match(TrimSpaces(piece));
        if (match.hasMatch())
            return match.captured(1).toInt() <= 65535 ? match.captured(1).toInt() : 0;
    }
    return 0;
}

} // namespace

BoardOptions ReadOptions(const QString &listing)
{
    BoardOptions options;
    options.listing = listing;
    options.namesMmBasic = listing.contains(MmBasic);
    options.wifi = FindWifiLine(listing);
    const Autorun autorun = ReadAutorun(listing);
    options.autorunSlot1 = autorun.slot1;
    options.autorunSet = autorun.set;
    options.tcpServerPort = ReadTcpServerPort(listing);
    return options;
}

OptionsAnswer ListOptions(BoardDialogue &dialogue, OptionsAsked asked)
{
    const QString command = QLatin1String(BoardCommand::OptionList);
    const BoardDialogue::Answer answer = asked == OptionsAsked::OnFreshLine
                                             ? dialogue.SendCommand(command)
                                             : dialogue.SendCommandUntilPrompt(command);
    OptionsAnswer listed;
    listed.options = ReadOptions(answer.text);
    if (!answer.complete)
        listed.unfinished = dialogue.UnfinishedEnd();
    return listed;
}

BoardResult<BoardOptions> Options(BoardDialogue &dialogue, OptionsAsked asked)
{
    OptionsAnswer listed = ListOptions(dialogue, asked);
    if (listed.unfinished)
        return BoardResult<BoardOptions>::Ended(*listed.unfinished);
    return BoardResult<BoardOptions>::Of(std::move(listed.options));
}
