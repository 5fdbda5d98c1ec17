#pragma once

#include <QString>
#include <QStringList>

// Device names in natural order: by the name before the trailing number, then by that number, so
// ttyACM2 comes before ttyACM10.
bool PortNameNaturallyBefore(const QString &a, const QString &b);
QStringList SortPortNamesNaturally(QStringList names);

// The list shown: natural order, duplicates removed, at most MaxPortCandidates.
QStringList PortCandidatesFrom(QStringList paths);

// macOS makes two device files for every serial port: /dev/tty.* waits for the modem's carrier
// before an open returns, /dev/cu.* (call-up) opens at once. Only the call-up devices are kept,
// so one board is one port. The order stays as given.
QStringList KeepCallUpDevices(const QStringList &paths);
