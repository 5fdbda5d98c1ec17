#include "link/secret_echo.h"

#include "foundation/text_rules.h"
#include "link/board_commands.h"

const QLatin1String
    HiddenEchoNotice("  (the Pico's echo of this command was hidden: it did not match what was typed)");

namespace {

// A run of this many of the secret's characters, in order, is enough to give part of it away.
constexpr qsizetype SecretRun = 3;

bool IsLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool HoldsRunOf(QStringView line, const QString &secret)
{
    const qsizetype run = qMin(SecretRun, secret.size());
    for (qsizetype i = 0; i + run <= secret.size(); ++i) {
        if (line.contains(QStringView(secret).mid(i, run)))
            return true;
    }
    return false;
}

// A line of the reply that the board printed by itself: nothing but spaces, its prompt, or its error
// line. The firmware's errors start with "Error" ("Error : ..." or "Error: ..."); one that holds a run
// of the secret's characters may be a piece of the echo (an SSID that starts with "Error"), and is not
// shown.
bool IsBoardsOwn(QStringView line, const QString &secret)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1Char(BoardCommand::Prompt))
        return true;
    return trimmed.startsWith(QLatin1String(BoardReply::ErrorStart)) && !HoldsRunOf(trimmed, secret);
}

class EchoMask {
public:
    explicit EchoMask(const SecretCommand &command) : command_(command), secret_(command.Secret()) {}

    // Text of the reply outside any exact copy of the command line, line by line.
    void Raw(QStringView text)
    {
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = start;
            while (end < text.size() && !IsLineEnd(text.at(end)))
                ++end;
            qsizetype after = end;
            while (after < text.size() && IsLineEnd(text.at(after)))
                ++after;
            Line(text.mid(start, end - start));
            out_ += text.mid(end, after - end);
            start = after;
        }
    }

    void Copy()
    {
        StartLineIfHidden();
        out_ += command_.Masked();
        hiding_ = false;
    }

    QString Result() const { return out_; }

private:
    void Line(QStringView line)
    {
        if (line.isEmpty())
            return;
        if (IsBoardsOwn(line, secret_)) {
            StartLineIfHidden();
            out_ += line;
            if (!line.trimmed().isEmpty())
                hiding_ = false;
            return;
        }
        if (hiding_)
            return; // one notice for a run of hidden lines
        if (!out_.isEmpty() && !IsLineEnd(out_.back()))
            out_ += QLatin1String("\r\n");
        out_ += HiddenEchoNotice;
        hiding_ = true;
    }

    // The notice keeps its line to itself.
    void StartLineIfHidden()
    {
        if (hiding_ && !out_.isEmpty() && !IsLineEnd(out_.back()))
            out_ += QLatin1String("\r\n");
    }

    const SecretCommand &command_;
    const QString secret_;
    QString out_;
    bool hiding_ = false; // the notice stands for the lines since the last one shown
};

} // namespace

QString MaskSecretEcho(const SecretCommand &command, const QString &reply)
{
    if (!command.Holds())
        return reply;
    EchoMask mask(command);
    qsizetype from = 0;
    for (TextSpan copy = FindAcrossLineEnds(reply, command.text); copy.start >= 0;
         copy = FindAcrossLineEnds(reply, command.text, from)) {
        mask.Raw(QStringView(reply).mid(from, copy.start - from));
        mask.Copy();
        from = copy.end;
    }
    mask.Raw(QStringView(reply).mid(from));
    return mask.Result();
}
