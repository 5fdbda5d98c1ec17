#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the board printed for `command`, as a terminal shows it: the lines after the command's echo up
// to the prompt that follows them ("> " alone on its line), spaces trimmed; nothing when the echo or
// that prompt is missing, so that an answer cut short is never read as a complete one. Lines before
// the echo belong to something else. A CR inside a line goes back to its start, so only what follows
// the last one stays (the firmware rubs out its "PRESS ANY KEY ..." that way), and line noise before
// a line's text (control or 8-bit bytes, which no line of the firmware's answers starts with) is
// passed over; the rest of the line is left for the reader to hold to the firmware's forms.
std::optional<QStringList> AnswerLines(const QString &reply, const QString &command);
