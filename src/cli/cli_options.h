#pragma once

#include <QString>
#include <QStringList>

// What the command line asked for.
struct CliOptions {
    bool demo = false;
    QString command; // detect, scan, send or install
    QStringList ports;
    bool all = false; // every listed free port, each board side by side
    QString ssid;
    QString serverName;
    QString ipAddress;
    QString mask;
    bool maskGiven = false;
    QString gateway;
    QString country;
    bool noTcpPorts = false;
    bool passwordStdin = false;
    bool yes = false;
};

enum class CliParse { Run, Help, BadUsage };

// `error` says what is wrong for BadUsage; `helpFor` names the command whose help was asked for
// (empty for the general help).
CliParse ParseCliArguments(const QStringList &arguments, CliOptions &options, QString &error,
                           QString &helpFor);
QString CliUsage(const QString &command);
