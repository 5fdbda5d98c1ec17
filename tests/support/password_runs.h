#pragma once

#include <QString>
#include <QStringList>

// Every run of three of the password's characters, in order, that the text holds: the password in any
// output, whole or in part, however a board mangled its echo.
QStringList RunsOfThePassword(const QString &text, const QString &password);
