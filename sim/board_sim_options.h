#pragma once

#include "sim/simulated_board.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// What pico-board-sim's command line asked for. The knobs start from the board's own defaults; the
// options change only what they name.
struct BoardSimArguments {
    QString link;
    QString stateFile;
    SimulatedBoard::Preset preset = SimulatedBoard::Preset::New;
    SimulatedBoard::Knobs knobs;
    bool networksGiven = false;                         // the first --network replaces the default ones
    std::vector<std::pair<QString, qint64>> sizedFiles; // --file NAME:SIZE
    std::vector<std::pair<int, QString>> slotArgs;      // --slot N:FIRSTLINE
    std::optional<QString> typedProgram;                // --program TEXT
    QString programFile;                                // --program-file NAME
    // --serve-page, --refuse-page: the board's web server on a port of 127.0.0.1, answering or not.
    enum class WebPage { None, Serve, Refuse };
    WebPage webPage = WebPage::None;
};

// Run: serve the board; Help: print BoardSimHelp(); Version: print the version; BadUsage: a value
// that does not parse, an option that is not in the table, a value missing, or no --link.
enum class BoardSimParse { Run, Help, Version, BadUsage };

// The arguments after the program's name, read by the one table of options that BoardSimHelp also
// prints. --help ends the reading (what follows it is not looked at); --version is taken only alone.
BoardSimParse ParseBoardSimArguments(const QStringList &arguments, BoardSimArguments &args);
QString BoardSimHelp();
