#pragma once

#include <QString>
#include <QtGlobal>

constexpr int ReceiveBufferSize = 1024;
constexpr int PacketBufferSize = 256;
constexpr int ByteBufferSize = 16;
constexpr int PackEntrySlots = 81; // rows 1 to 80; row 0 is never used

// The install pack entry table, as four parallel arrays.
struct PackEntries {
    QString kind[PackEntrySlots];
    QString name[PackEntrySlots];
    qint64 size[PackEntrySlots] = {};
    qint64 offset[PackEntrySlots] = {};
};

// Buffers allocated once at start-up and kept until the process ends.
struct ProgramBuffers {
    char receiveBuffer[ReceiveBufferSize] = {};
    int consoleTextState = 0;   // the console link's place in an escape sequence cut by a read (0: none)
    int consoleTitleLength = 0; // bytes of a window title (OSC) cut by a read, taken so far
    unsigned char packetBuffer[PacketBufferSize] = {};
    unsigned char byteBuffer[ByteBufferSize] = {};
    unsigned char eotByte[1] = {0x04}; // end of transmission
    PackEntries packEntries;
};
