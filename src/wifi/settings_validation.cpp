// Placeholder until this subsystem is built.
#include "wifi/settings_validation.h"
QString ValidateSettings(const QString &, const QString &, const QString &, const QString &, const QString &,
                         const QString &, const QString &, const QString &) { return QString(); }
qint64 ParseDottedQuad(const QString &) { return -1; }
bool IsValidServerName(const QString &) { return false; }
bool IsDefaultServerName(const QString &) { return false; }
