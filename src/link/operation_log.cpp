#include "link/operation_log.h"

#include "link/secret_echo.h"

void OperationLog::Line(const QString &text)
{
    LogText(tool_.reporter, Masked(text));
}

void OperationLog::Step(const QString &before, NextStep step, const QString &after)
{
    Line(before + tool_.reporter.Words(step) + after);
    tool_.reporter.PointAt(step);
}

// The board echoes the command line as it takes it in, so the command that carries the secret comes
// back with it, broken by the line editor's wraps.
QString OperationLog::Masked(const QString &text) const
{
    return MaskSecret(secret_, text);
}

QString OperationLog::MaskedReply(const QString &command, const QString &reply) const
{
    return CarriesSecret(command) ? MaskSecretEcho(secret_, reply) : Masked(reply);
}
