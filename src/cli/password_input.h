#pragma once

#include <QString>
#include <cstdio>

// The first line of standard input, without its line end; false at end of input.
bool ReadPasswordFromStdin(QString &password);
// Asks on the terminal without echo; false when there is no terminal to ask on. End of input
// (Ctrl-D) gives an empty password; Ctrl-C ends the prompt too, with echo back on.
bool PromptForPassword(const QString &prompt, QString &password);
// Whether the last prompt or question was ended by Ctrl-C.
bool PromptWasInterrupted();
// Asks a yes/no question on the terminal; anything but y or yes is No, and so is Ctrl-C, which
// ends the read at once (PromptWasInterrupted tells it apart).
bool AskYesNo(const QString &question);
// Whether the stream is a terminal (and not a pipe or a file).
bool IsTerminal(FILE *stream);
