#pragma once

#include "foundation/log_text.h"

#include <QString>

// The board's reply to the command line that carries the secret, made fit for the log in one pass.
// The board echoes the line as it takes it in, password and all, so:
// - an echo that is the command line itself (across the line editor's wraps: CR LF, a lone CR; its
//   " \b" is already taken back) shows as the masked line;
// - the board's prompt, its error line ("Error : ...") and blank lines stay as they are;
// - every other line of the reply (an echo that differs from what was typed anywhere, in case, in a
//   letter or a space, cut short, or with text before it on its line) is not shown: one line in its
//   place says that the echo was hidden. An error line that holds a run of the secret's characters
//   goes the same way.
// What this returns holds no copy of the command line, so the log's own masking leaves it as it is.
QString MaskSecretEcho(const SecretCommand &command, const QString &reply);

// What stands in the log for lines of that reply that were not shown.
extern const QLatin1String HiddenEchoNotice;
