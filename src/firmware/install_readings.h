#pragma once

#include <QString>

// How the install reads what the board shows it while the install runs.

// The command that receives the file `name` onto the drive (the boot loader goes into program
// memory with the bare XMODEM RECEIVE).
QString FileReceiveCommand(const QString &name);
// The command that deletes `name` from the drive when it is there, and does nothing otherwise.
QString KillIfThereCommand(const QString &name);
// The command that writes the one line `text` into the file `name`: OPEN FOR OUTPUT creates or
// empties the file, and PRINT # writes the text and CR LF.
QString WriteLineCommand(const QString &name, const QString &text);

// FLASH LIST shows the boot loader in a slot: its first line is a comment naming it.
bool FlashListShowsBootLoader(const QString &flashList);

// The timer's start-up line in what the board printed as it started: its address when the board is
// on the network ("running at http://192.168.4.23/"), or that it is not ("not on the network"). A
// line counts once its line end has come (a slice of the collection may end inside the address),
// unless nothing more will come (`printedAll`). Empty when there is none.
QString TimerStartUpLine(const QString &printed, bool printedAll);
// The address in a running-at line: the first dotted quad in it ("http://192.168.4.23/"), as a
// number; -1 when that is no host's own address (0.0.0.0, a broadcast) or the line has none.
qint64 TimerAddress(const QString &startUpLine);
// The timer runs on the network: its start-up line says it runs at a host's own address (the first
// dotted quad in it); a timer that prints 0.0.0.0 runs on a board that has none.
bool TimerRunsOnNetwork(const QString &startUpLine);
// The lines the board printed as it started, spaces trimmed, the empty ones left out.
QStringList PrintedLines(const QString &printed);
