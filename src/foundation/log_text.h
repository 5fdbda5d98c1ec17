#pragma once

#include "foundation/reporter.h"

#include <QString>

struct ToolContext;

// What goes into the log, whichever front end shows it: a text as its lines, a line with a next
// step in the front end's words, and a secret masked in every copy of the command that carried it.

// A text for the log: one line per line feed (carriage returns dropped); a text without a line
// feed is always one line, even an empty one (a spacer), and the empty pieces of a text with line
// feeds are dropped.
void LogText(Reporter &reporter, const QString &text);
void LogLine(ToolContext &ctx, const QString &text);
// A line that ends in, or holds, the front end's words for the next step, which it also points at.
void LogStep(ToolContext &ctx, const QString &before, NextStep step, const QString &after = QString());
// A command line that carries a secret (a password), and where in it: the tool built the line, so
// it knows where it put the secret and need not look for it.
struct SecretCommand {
    QString text;         // the command line as typed to the board
    qsizetype at = 0;     // where the secret starts in it; never 0 (the line starts with its command)
    qsizetype length = 0; // the secret's length; 0: no secret in hand
    // What stands in its place in the log: eight asterisks, between double quotes where the secret is a
    // whole string expression (its quotes and CHR$ parts are as telling as its letters).
    QString shownAs = QStringLiteral("********");
    bool Holds() const { return length > 0; }
    QString Secret() const { return Holds() ? text.mid(at, length) : QString(); }
    // The line with its secret as shownAs.
    QString Masked() const;
};
// The secret replaced where the tool put it, and nowhere else: every whole copy of the command
// line in the text (the line the tool logs; a copy broken by line ends, CR LF or a lone CR, counts)
// becomes the masked line. The same characters anywhere else (in the SSID, the server name, the
// tool's own words, OPTION LIST) stay as they are. The board's reply to that command, whose echo may
// differ from the line, is masked where it is read (MaskSecretEcho); this leaves what that made of it
// as it is.
QString MaskSecret(const SecretCommand &command, const QString &text);
