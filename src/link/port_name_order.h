#pragma once

#include <QString>
#include <QStringList>

// Device names in natural order: by the name before the trailing number, then by that number, so
// ttyACM2 comes before ttyACM10.
bool PortNameNaturallyBefore(const QString &a, const QString &b);
QStringList SortPortNamesNaturally(QStringList names);
