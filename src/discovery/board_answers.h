#pragma once

#include <QList>
#include <QString>
#include <optional>

// One file of a FILES listing.
struct ListedFile {
    QString name;
    qint64 size = -1; // -1: the line shows no size before the name
};

// One flash slot as FLASH LIST shows it.
struct FlashSlot {
    int number = 0;
    bool inUse = false;
    QString firstLine; // the program's first line, as FLASH LIST quotes it; empty when it quotes none
};

// What the board said of its program memory and its flash flashSlots.
struct MemoryAndFlash {
    int programLines = 0; // MEMORY's "Program (N lines)": 0 when no program is in memory
    QString programFile;  // the file RUN loaded the program from ("A:/timer.bas"); empty for NONE
    QList<FlashSlot> flashSlots;
};

// The files of a FILES reply (echo and prompt included), the firmware's own bootcount left out;
// nothing when the listing has no "bytes free" summary, by which a complete one is recognised.
std::optional<QList<ListedFile>> ReadFilesListing(const QString &reply);
// The reply to BoardCommand::WhatWouldBeErased (echo and prompt included); nothing when one of its
// three answers is missing or an error came instead.
std::optional<MemoryAndFlash> ReadMemoryAndFlash(const QString &reply);
