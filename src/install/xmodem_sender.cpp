// Placeholder until this subsystem is built.
#include "install/xmodem_sender.h"
qint64 ReadBoardByte(ToolContext &, qint64) { return -1; }
qint64 Crc16Xmodem(const unsigned char *, qint64) { return 0; }
bool XmodemSend(ToolContext &, const QString &, const char *, qint64) { return false; }
