#pragma once

#include "foundation/log_text.h"
#include "foundation/tool_context.h"

#include <QString>

// The log of one operation on a board, through the one place that masks: the secret in hand shows as
// eight asterisks where the tool put it (in the command line that carries it, and in the board's echo
// of that line), and nowhere else.
class OperationLog {
public:
    explicit OperationLog(ToolContext &tool) : tool_(tool) {}

    void Line(const QString &text);
    // A line that holds the front end's words for the next step, which it also points at.
    void Step(const QString &before, NextStep step, const QString &after = QString());

    QString Masked(const QString &text) const;
    // A command's reply for the log, masked once: the reply to the command that carries the secret
    // through MaskSecretEcho (its echo shown masked, or hidden), any other through Masked.
    QString MaskedReply(const QString &command, const QString &reply) const;

    // The command line that carries a secret (a password), and where the secret stands in it, from
    // now until DropSecret.
    void HoldSecret(const SecretCommand &command) { secret_ = command; }
    void DropSecret() { secret_ = SecretCommand(); }
    QString HeldSecret() const { return secret_.Secret(); }
    // Whether `command` is the command line that carries the secret in hand.
    bool CarriesSecret(const QString &command) const { return secret_.Holds() && command == secret_.text; }

private:
    ToolContext &tool_;
    SecretCommand secret_;
};
