#pragma once

#include <QString>
#include <QtGlobal>

enum BoardKind : qint64 {
    BoardKindNone = 0,         // nothing classified yet
    BoardKindNew = 1,          // no file but the firmware's own bootcount
    BoardKindHasFiles = 2,     // INSTALL TIMER is refused
    BoardKindUnrecognised = 3, // the FILES answer was not understood; treated as new
    // Every file but bootcount is one the install pack puts there: an earlier install stopped or
    // failed before it was done. The install goes ahead over it after a question that says so.
    BoardKindUnfinishedInstall = 4,
};

// The program-wide state: one instance for the whole run.
struct AppState {
    int quitRequested = 0; // the window was asked to close; never cleared
    // The port identified last, by name: an index would point at another port once Detect has
    // rebuilt the list. Empty at start and whenever the list is rebuilt.
    QString lastProbedPort;
    int boardAnswered = 0;
    qint64 boardKind = BoardKindNone;
    qint64 wifiConfigured = 0;
    QString optionListReply;
    QString filesReply;
    int programWasStopped = 0;
    QString maskedSecret; // the password while the settings are sent; empty otherwise

    const char *packData = nullptr;
    qint64 packLength = 0;
    qint64 packReadPos = 0;
    qint64 packEntryCount = 0;
    qint64 packContentTotal = 0;

    qint64 progressBase = 0; // bytes of earlier transfers already on the progress bar
};
