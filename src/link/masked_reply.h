#pragma once

#include <QString>

struct ToolContext;

// A reply to a command, fit for the log: the password in use never in it. The board echoes the
// command line as it takes it in, so a command that carries the password comes back with it; the
// line that echoes the command is replaced by the command as sent, masked, whatever the echo looks
// like (cut short, or with a character lost or changed on the way), and every other copy of the
// password is masked too.
QString MaskedReply(const ToolContext &ctx, const QString &command, const QString &reply);
