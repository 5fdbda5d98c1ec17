/*
 * Slides a three-character window along the password, so "abcd" is tried as "abc" and "bcd", and a
 * password under three characters gives an empty list.
 */
#include "support/password_runs.h"

QStringList RunsOfThePassword(const QString &text, const QString &password)
{
    QStringList runs;
    for (qsizetype i = 0; i + 3 <= password.size(); ++i) {
        if (text.contains(password.mid(i, 3)))
            runs << password.mid(i, 3);
    }
    return runs;
}
